#include "accounts/MolvenKit/AccountManager/PUZAccountStateUpdatedEvent.h"

PUZAccountStateUpdatedEvent::PUZAccountStateUpdatedEvent(PUZAccountStateUpdateType type, OIVAccountIDOrderedSet accountIDs,
                                                         std::optional<OIVAccountIDOrderedSet> previous,
                                                         bool incognitoMode, std::optional<std::string> actionSource)
    : type_(type),
      accountIDs_(OIVOrderedSetMake(accountIDs)),
      previousForegroundAccountIDs_(previous ? std::optional<OIVAccountIDOrderedSet>(OIVOrderedSetMake(*previous))
                                             : std::nullopt),
      incognitoMode_(incognitoMode),
      actionSource_(std::move(actionSource)) {}

PUZAccountStateUpdatedEventRef PUZAccountStateUpdatedEvent::accountsActivatedEventWithIDs(OIVAccountIDOrderedSet ids) {
  return std::make_shared<const PUZAccountStateUpdatedEvent>(PUZAccountStateUpdateTypeAccountsActivated, std::move(ids),
                                                             std::nullopt, false, std::nullopt);
}
PUZAccountStateUpdatedEventRef PUZAccountStateUpdatedEvent::accountsDeactivatedEventWithIDs(OIVAccountIDOrderedSet ids) {
  return std::make_shared<const PUZAccountStateUpdatedEvent>(PUZAccountStateUpdateTypeAccountsDeactivated,
                                                             std::move(ids), std::nullopt, false, std::nullopt);
}
PUZAccountStateUpdatedEventRef PUZAccountStateUpdatedEvent::foregroundAccountsWillChangeEventWithIDs(
    OIVAccountIDOrderedSet ids, OIVAccountIDOrderedSet previous, std::optional<std::string> actionSource) {
  return std::make_shared<const PUZAccountStateUpdatedEvent>(PUZAccountStateUpdateTypeForegroundAccountsWillChange,
                                                             std::move(ids), std::move(previous), false,
                                                             std::move(actionSource));
}
PUZAccountStateUpdatedEventRef PUZAccountStateUpdatedEvent::foregroundAccountsChangedEventWithIDs(
    OIVAccountIDOrderedSet ids, OIVAccountIDOrderedSet previous, std::optional<std::string> actionSource) {
  return std::make_shared<const PUZAccountStateUpdatedEvent>(PUZAccountStateUpdateTypeForegroundAccountsChanged,
                                                             std::move(ids), std::move(previous), false,
                                                             std::move(actionSource));
}
PUZAccountStateUpdatedEventRef PUZAccountStateUpdatedEvent::incognitoModeChangedWithValue(
    bool incognitoMode, std::optional<std::string> actionSource) {
  return std::make_shared<const PUZAccountStateUpdatedEvent>(PUZAccountStateUpdateTypeIncognitoModeChanged,
                                                             OIVAccountIDOrderedSet{}, std::nullopt, incognitoMode,
                                                             std::move(actionSource));
}

const PUZAccountStateUpdatedEvent* PUZAccountStateUpdatedEventFromMessage(const std::any& message) {
  if (auto* ref = std::any_cast<PUZAccountStateUpdatedEventRef>(&message)) return ref->get();
  if (auto* ref = std::any_cast<std::shared_ptr<PUZAccountStateUpdatedEvent>>(&message)) return ref->get();
  return std::any_cast<PUZAccountStateUpdatedEvent>(&message);
}
