#include "accounts/core/Accounts/OIVAccountListUpdatedEvent.h"

#include <functional>

#include "accounts/core/Accounts/OIVAccountIDKinds.h"

OIVAccountListUpdatedEvent::OIVAccountListUpdatedEvent(OIVAccountListUpdateType type, std::vector<OIVAccountRef> accounts,
                                                       std::optional<std::vector<EUKAccountIDRef>> previous,
                                                       std::optional<std::string> actionSource)
    : type_(type),
      accounts_(std::move(accounts)),
      previousForegroundAccountIDs_(std::move(previous)),
      actionSource_(std::move(actionSource)) {}

OIVAccountListUpdatedEventRef OIVAccountListUpdatedEvent::create(OIVAccountListUpdateType type,
                                                                 std::vector<OIVAccountRef> accounts,
                                                                 std::optional<std::vector<EUKAccountIDRef>> previous,
                                                                 std::optional<std::string> actionSource) {
  return std::make_shared<const OIVAccountListUpdatedEvent>(type, std::move(accounts), std::move(previous),
                                                            std::move(actionSource));
}

OIVAccountListUpdatedEventRef OIVAccountListUpdatedEvent::foregroundAccountsWillChangeEvent(
    std::vector<OIVAccountRef> accounts, std::vector<EUKAccountIDRef> previous, std::optional<std::string> source) {
  return create(OIVAccountListUpdateTypeForegroundAccountsWillChange, std::move(accounts), std::move(previous),
                std::move(source));
}

OIVAccountListUpdatedEventRef OIVAccountListUpdatedEvent::foregroundAccountsChangedEvent(
    std::vector<OIVAccountRef> accounts, std::vector<EUKAccountIDRef> previous, std::optional<std::string> source) {
  return create(OIVAccountListUpdateTypeForegroundAccountsChanged, std::move(accounts), std::move(previous),
                std::move(source));
}

OIVAccountListUpdatedEventRef OIVAccountListUpdatedEvent::accountsAddedEventWithAccounts(std::vector<OIVAccountRef> a) {
  return create(OIVAccountListUpdateTypeAccountsAdded, std::move(a));
}
OIVAccountListUpdatedEventRef OIVAccountListUpdatedEvent::accountsRemovedEventWithAccounts(
    std::vector<OIVAccountRef> a) {
  return create(OIVAccountListUpdateTypeAccountsRemoved, std::move(a));
}
OIVAccountListUpdatedEventRef OIVAccountListUpdatedEvent::accountsActivatedEventWithAccounts(
    std::vector<OIVAccountRef> a) {
  return create(OIVAccountListUpdateTypeAccountsActivated, std::move(a));
}
OIVAccountListUpdatedEventRef OIVAccountListUpdatedEvent::accountsDeactivatedEventWithAccounts(
    std::vector<OIVAccountRef> a) {
  return create(OIVAccountListUpdateTypeAccountsDeactivated, std::move(a));
}
OIVAccountListUpdatedEventRef OIVAccountListUpdatedEvent::foregroundAccountsWillChangeEventWithAccounts(
    std::vector<OIVAccountRef> a) {
  return create(OIVAccountListUpdateTypeForegroundAccountsWillChange, std::move(a));
}
OIVAccountListUpdatedEventRef OIVAccountListUpdatedEvent::foregroundAccountsChangedEventWithAccounts(
    std::vector<OIVAccountRef> a) {
  return create(OIVAccountListUpdateTypeForegroundAccountsChanged, std::move(a));
}

namespace {
bool accountListsEqual(const std::vector<OIVAccountRef>& a, const std::vector<OIVAccountRef>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!OIVAccountsEqual(a[i], b[i])) return false;
  }
  return true;
}
bool idListsEqual(const std::vector<EUKAccountIDRef>& a, const std::vector<EUKAccountIDRef>& b) {
  return OIVOrderedSetsEqual(a, b);
}
}  // namespace

bool OIVAccountListUpdatedEvent::isEqual(const OIVAccountListUpdatedEvent& other) const {
  if (&other == this) return true;
  if (type_ != other.type_ || !accountListsEqual(accounts_, other.accounts_)) return false;
  if (previousForegroundAccountIDs_.has_value() != other.previousForegroundAccountIDs_.has_value()) return false;
  if (previousForegroundAccountIDs_ && !idListsEqual(*previousForegroundAccountIDs_, *other.previousForegroundAccountIDs_))
    return false;
  return actionSource_ == other.actionSource_;
}

std::size_t OIVAccountListUpdatedEvent::hash() const {
  std::size_t accountsHash = 0;
  for (const auto& account : accounts_) accountsHash = accountsHash * 31 + (account ? account->hash() : 0);
  std::size_t previousHash = 0;
  if (previousForegroundAccountIDs_) {
    for (const auto& id : *previousForegroundAccountIDs_) previousHash = previousHash * 31 + (id ? id->hash() : 0);
  }
  std::size_t sourceHash = actionSource_ ? std::hash<std::string>{}(*actionSource_) : 0;
  std::size_t result = static_cast<std::size_t>(type_);
  result = result * 31 + accountsHash;
  result = result * 31 + previousHash;
  result = result * 31 + sourceHash;
  return result;
}

std::string OIVAccountListUpdatedEvent::description() const {
  std::string out = "OIVAccountListUpdatedEvent type: " + std::to_string(type_) + " accounts: [";
  for (size_t i = 0; i < accounts_.size(); ++i) {
    if (i) out += ", ";
    out += accounts_[i] && accounts_[i]->accountId() ? accounts_[i]->accountId()->description() : "(null)";
  }
  out += "]";
  if (actionSource_) out += " actionSource: " + *actionSource_;
  return out;
}

const OIVAccountListUpdatedEvent* OIVAccountListUpdatedEventFromMessage(const std::any& message) {
  if (auto* ref = std::any_cast<OIVAccountListUpdatedEventRef>(&message)) return ref->get();
  if (auto* ref = std::any_cast<std::shared_ptr<OIVAccountListUpdatedEvent>>(&message)) return ref->get();
  return std::any_cast<OIVAccountListUpdatedEvent>(&message);
}
