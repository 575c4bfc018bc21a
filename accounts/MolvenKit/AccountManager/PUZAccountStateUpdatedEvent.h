#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "accounts/core/Accounts/OIVAccountIDKinds.h"

enum PUZAccountStateUpdateType : int64_t {
  PUZAccountStateUpdateTypeAccountsActivated = 0,
  PUZAccountStateUpdateTypeAccountsDeactivated = 1,
  PUZAccountStateUpdateTypeForegroundAccountsWillChange = 2,
  PUZAccountStateUpdateTypeForegroundAccountsChanged = 3,
  PUZAccountStateUpdateTypeIncognitoModeChanged = 4,
};

class PUZAccountStateUpdatedEvent;
// What account-state channels carry (as the PHSMessage).
using PUZAccountStateUpdatedEventRef = std::shared_ptr<const PUZAccountStateUpdatedEvent>;

// The identity kit's account-state event: a plain immutable value.
class PUZAccountStateUpdatedEvent {
 public:
  PUZAccountStateUpdatedEvent(PUZAccountStateUpdateType type, OIVAccountIDOrderedSet accountIDs,
                              std::optional<OIVAccountIDOrderedSet> previousForegroundAccountIDs, bool incognitoMode,
                              std::optional<std::string> actionSource);

  static PUZAccountStateUpdatedEventRef accountsActivatedEventWithIDs(OIVAccountIDOrderedSet accountIDs);
  static PUZAccountStateUpdatedEventRef accountsDeactivatedEventWithIDs(OIVAccountIDOrderedSet accountIDs);
  static PUZAccountStateUpdatedEventRef foregroundAccountsWillChangeEventWithIDs(
      OIVAccountIDOrderedSet accountIDs, OIVAccountIDOrderedSet previousAccountIDs,
      std::optional<std::string> actionSource);
  static PUZAccountStateUpdatedEventRef foregroundAccountsChangedEventWithIDs(
      OIVAccountIDOrderedSet accountIDs, OIVAccountIDOrderedSet previousAccountIDs,
      std::optional<std::string> actionSource);
  static PUZAccountStateUpdatedEventRef incognitoModeChangedWithValue(bool incognitoMode,
                                                                      std::optional<std::string> actionSource);

  PUZAccountStateUpdateType type() const { return type_; }
  // A set: the order carries no meaning.
  const OIVAccountIDOrderedSet& accountIDs() const { return accountIDs_; }
  const std::optional<OIVAccountIDOrderedSet>& previousForegroundAccountIDs() const {
    return previousForegroundAccountIDs_;
  }
  bool incognitoMode() const { return incognitoMode_; }
  const std::optional<std::string>& actionSource() const { return actionSource_; }

 private:
  PUZAccountStateUpdateType type_;
  OIVAccountIDOrderedSet accountIDs_;
  std::optional<OIVAccountIDOrderedSet> previousForegroundAccountIDs_;
  bool incognitoMode_;
  std::optional<std::string> actionSource_;
};

// The event in a channel message, or nullptr.
const PUZAccountStateUpdatedEvent* PUZAccountStateUpdatedEventFromMessage(const std::any& message);
