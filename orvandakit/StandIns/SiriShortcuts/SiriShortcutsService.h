#pragma once

// The meeting client's three suggestions (start a new meeting, enter a
// meeting code, join a given meeting) as user activities. Until the
// shortcuts subsystem lands, the stand-in reads its own activity types with
// the code and the account id in the activity's user info.

#include <optional>
#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/Util/EUKAccountID.h"
#include "platform/app/ApplicationTypes.h"

class SRLBindingsModuleBuilder;

struct TUOSiriSuggestion {
  enum class Kind { joinMeeting, createMeeting, useMeetingCode };
  Kind kind = Kind::createMeeting;
  // joinMeeting only.
  std::string meetingCode;
};

struct TUOSiriSuggestionMatch {
  TUOSiriSuggestion suggestion;
  // The account the suggestion was made for, if it names one.
  EUKAccountIDRef accountID;
};

class SiriShortcutsService {
 public:
  virtual ~SiriShortcutsService() = default;
  virtual std::vector<std::string> suggestionActivityTypes() const = 0;
  // Nothing when |activity| is none of the suggestions (a join suggestion
  // without a meeting code is none).
  virtual std::optional<TUOSiriSuggestionMatch> siriSuggestion(const platform::app::UserActivity& activity) const = 0;
};

SRL_API(SiriShortcutsService, SRLScopeTypeApplication);

inline constexpr const char* kTUOSuggestionCreateMeetingActivityType = "orvanda.suggestion.create-meeting";
inline constexpr const char* kTUOSuggestionUseMeetingCodeActivityType = "orvanda.suggestion.use-meeting-code";
inline constexpr const char* kTUOSuggestionJoinMeetingActivityType = "orvanda.suggestion.join-meeting";
// User-info keys: the meeting code, and the account's account-system id.
inline constexpr const char* kTUOSuggestionMeetingCodeKey = "meetingCode";
inline constexpr const char* kTUOSuggestionAccountIDKey = "accountID";

class SiriShortcutsServiceStandIn final : public SiriShortcutsService {
 public:
  std::vector<std::string> suggestionActivityTypes() const override;
  std::optional<TUOSiriSuggestionMatch> siriSuggestion(const platform::app::UserActivity& activity) const override;
};

SRL_IMPLEMENTATION(SiriShortcutsServiceStandIn, SRLScopeTypeApplication, SRLLifetimeMemoized, SiriShortcutsService) {
  return std::make_shared<SiriShortcutsServiceStandIn>();
}

void TUOAddSiriShortcutsStandInBindings(SRLBindingsModuleBuilder& builder);
