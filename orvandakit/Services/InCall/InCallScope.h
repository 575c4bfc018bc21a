#pragma once

// Helpers of the call-scoped factories: reading the scope's tags and looking
// neighbours up in the same scope.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/InCall/CallID/TUOCallID.h"

// Tag 0 as the account id and tag 1 as the call id; stops the process with
// "accountID is required to construct <typeName>" or "callID is required to
// construct <typeName>" when one is missing.
std::pair<EUKAccountIDRef, TUOCallIDRef> InCallScopeTags(const SRLScopeTagSet& tags, const char* typeName);

// The meeting code a conference identifier carries itself: that of a
// meeting-code, incoming-ring, breakout-room or live-sharing identifier, or of
// a calendar entry; none otherwise.
std::optional<std::string> ConferenceIdentifierMeetingCode(const ConferenceIdentifier& identifier);

// |API| from |registry| with the call scope's tags narrowed to the API's
// scope; null when nothing is bound or the registry is gone.
template <typename API>
std::shared_ptr<API> InCallOptionalLookUp(const std::weak_ptr<SRLRegistry>& registry, const SRLScopeTagSet& tags) {
  auto strong = registry.lock();
  if (!strong) return nullptr;
  auto narrowed =
      SRLScopeTagSetMaskingWithScopes(tags, SRLScopeTypeAccount | SRLScopeTypeCall, SRLAPIDeclaration<API>::scope);
  if (!narrowed) return nullptr;
  return std::static_pointer_cast<API>(strong->internalOptionalService(&SRLAPIRecord<API>, *narrowed));
}
