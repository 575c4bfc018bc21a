#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"

// Where a stored count came from, in rising precedence.
enum QEMBadgeCountSource : int64_t {
  QEMBadgeCountSourceUnknown = 0,
  // The batched multi-account fetch from the notification platform.
  QEMBadgeCountSourceWemba = 1,
  // The badge of a push payload.
  QEMBadgeCountSourceAPNS = 2,
  // The sum of the guests' own counts, computed on the device.
  QEMBadgeCountSourceSharedLayer = 3,
};

// "Unknown", "Wemba", "APNS"; "Shared Layer" for anything above 2.
std::string QEMBadgeCountSourceLogName(int64_t source);

// One account's count in the cache.
struct QEMBadgeCount {
  uint64_t value = 0;
  int64_t source = QEMBadgeCountSourceUnknown;
  // A dirty entry takes the next value from any source.
  bool dirty = true;
  // Fresh enough to count in the icon badge.
  bool canBeWrittenToApplicationIcon = false;

  std::string description() const;
};

class QEMBadgeCountCache {
 public:
  virtual ~QEMBadgeCountCache() = default;
  // The stored count, or -1 when the account has none. Any thread.
  virtual int64_t badgeCountForAccountID(const EUKAccountIDRef& accountID) const = 0;
};

class QEMProtectedBadgeCountCache {
 public:
  virtual ~QEMProtectedBadgeCountCache() = default;
  // A push payload's badge, already matched to its account.
  virtual void APNSDidSendBadgeCountValue(uint64_t value, const EUKAccountIDRef& accountID) = 0;
  virtual void applicationRegisteredForNotifications() = 0;
};

SRL_API(QEMBadgeCountCache, SRLScopeTypeApplication);
SRL_API(QEMProtectedBadgeCountCache, SRLScopeTypeApplication);
