#pragma once

#include <cstdint>
#include <memory>

#include "app/Util/EUKAccountID.h"

// What a guest sends through its badge broadcast when its badge count for an
// account changes. A plain value object, not a bus event.
class QEMGuestBadgeCountChangedEvent {
 public:
  static std::shared_ptr<QEMGuestBadgeCountChangedEvent> eventWithAccountID(EUKAccountIDRef accountID,
                                                                            int64_t badgeCount) {
    auto event = std::make_shared<QEMGuestBadgeCountChangedEvent>();
    event->setAccountID(std::move(accountID));
    event->setBadgeCount(badgeCount);
    return event;
  }

  const EUKAccountIDRef& accountID() const { return accountID_; }
  void setAccountID(EUKAccountIDRef accountID) { accountID_ = std::move(accountID); }
  int64_t badgeCount() const { return badgeCount_; }
  void setBadgeCount(int64_t badgeCount) { badgeCount_ = badgeCount; }

 private:
  EUKAccountIDRef accountID_;
  int64_t badgeCount_ = 0;
};
