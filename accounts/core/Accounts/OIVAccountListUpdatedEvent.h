#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/core/Accounts/OIVAccount.h"

enum OIVAccountListUpdateType : int64_t {
  OIVAccountListUpdateTypeAccountsAdded = 0,
  OIVAccountListUpdateTypeAccountsRemoved = 1,
  OIVAccountListUpdateTypeAccountsActivated = 2,
  OIVAccountListUpdateTypeAccountsDeactivated = 3,
  OIVAccountListUpdateTypeForegroundAccountsWillChange = 4,
  OIVAccountListUpdateTypeForegroundAccountsChanged = 5,
};

class OIVAccountListUpdatedEvent;
// What the account-list channel carries (as the PHSMessage).
using OIVAccountListUpdatedEventRef = std::shared_ptr<const OIVAccountListUpdatedEvent>;

// The accounts service's change event: a plain immutable value, not a bus
// event.
class OIVAccountListUpdatedEvent {
 public:
  OIVAccountListUpdatedEvent(OIVAccountListUpdateType type, std::vector<OIVAccountRef> accounts,
                             std::optional<std::vector<EUKAccountIDRef>> previousForegroundAccountIDs = std::nullopt,
                             std::optional<std::string> actionSource = std::nullopt);

  static OIVAccountListUpdatedEventRef create(
      OIVAccountListUpdateType type, std::vector<OIVAccountRef> accounts,
      std::optional<std::vector<EUKAccountIDRef>> previousForegroundAccountIDs = std::nullopt,
      std::optional<std::string> actionSource = std::nullopt);
  static OIVAccountListUpdatedEventRef foregroundAccountsWillChangeEvent(
      std::vector<OIVAccountRef> accounts, std::vector<EUKAccountIDRef> previousForegroundAccountIDs,
      std::optional<std::string> actionSource);
  static OIVAccountListUpdatedEventRef foregroundAccountsChangedEvent(
      std::vector<OIVAccountRef> accounts, std::vector<EUKAccountIDRef> previousForegroundAccountIDs,
      std::optional<std::string> actionSource);

  // Class factories taking only accounts.
  static OIVAccountListUpdatedEventRef accountsAddedEventWithAccounts(std::vector<OIVAccountRef> accounts);
  static OIVAccountListUpdatedEventRef accountsRemovedEventWithAccounts(std::vector<OIVAccountRef> accounts);
  static OIVAccountListUpdatedEventRef accountsActivatedEventWithAccounts(std::vector<OIVAccountRef> accounts);
  static OIVAccountListUpdatedEventRef accountsDeactivatedEventWithAccounts(std::vector<OIVAccountRef> accounts);
  static OIVAccountListUpdatedEventRef foregroundAccountsWillChangeEventWithAccounts(
      std::vector<OIVAccountRef> accounts);
  static OIVAccountListUpdatedEventRef foregroundAccountsChangedEventWithAccounts(std::vector<OIVAccountRef> accounts);

  OIVAccountListUpdateType type() const { return type_; }
  const std::vector<OIVAccountRef>& accounts() const { return accounts_; }
  const std::optional<std::vector<EUKAccountIDRef>>& previousForegroundAccountIDs() const {
    return previousForegroundAccountIDs_;
  }
  const std::optional<std::string>& actionSource() const { return actionSource_; }

  bool isEqual(const OIVAccountListUpdatedEvent& other) const;
  std::size_t hash() const;
  std::string description() const;

 private:
  OIVAccountListUpdateType type_;
  std::vector<OIVAccountRef> accounts_;
  std::optional<std::vector<EUKAccountIDRef>> previousForegroundAccountIDs_;
  std::optional<std::string> actionSource_;
};

inline bool operator==(const OIVAccountListUpdatedEvent& a, const OIVAccountListUpdatedEvent& b) {
  return a.isEqual(b);
}

// The event in a channel message (sent as OIVAccountListUpdatedEventRef),
// or nullptr.
const OIVAccountListUpdatedEvent* OIVAccountListUpdatedEventFromMessage(const std::any& message);
