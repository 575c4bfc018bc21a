#pragma once

// The least of the services of other subsystems the badge cache calls. Those
// of the host notifications and event logging live under a namespace of
// their own until their subsystems declare them, so they cannot clash.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/Async/YOXPromise.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"
#include "qem/Services/HostDependencies/QEMEventCounters.h"

// A guest's notification service: whether its unread count joins the badge.
class RUQGuestWembaNotificationsService {
 public:
  virtual ~RUQGuestWembaNotificationsService() = default;
  virtual bool shouldContributeToBadgeCount() const = 0;
};
class VKMGuestWembaNotificationsService {
 public:
  virtual ~VKMGuestWembaNotificationsService() = default;
  virtual bool shouldContributeToBadgeCount() const = 0;
};

SRL_API(RUQGuestWembaNotificationsService, SRLScopeTypeAccount);
SRL_API(VKMGuestWembaNotificationsService, SRLScopeTypeAccount);

namespace qem_badge_deps {

// Adopted by the account ids of external (IMAP) mail accounts.
class EUKExternalEmailAccountID {
 public:
  virtual ~EUKExternalEmailAccountID() = default;
};

// The value of a fetchMultiUserBadgeCounts promise.
using QEMMultiUserBadgeCounts = std::vector<std::pair<EUKAccountIDRef, int64_t>>;

class QEMHostZintraNotificationsService {
 public:
  virtual ~QEMHostZintraNotificationsService() = default;
  // A promise of QEMMultiUserBadgeCounts for every active account.
  virtual YOXPromisePtr fetchMultiUserBadgeCounts() = 0;
};

using qem_eventlog_deps::YIQBramwispCounters;
using qem_eventlog_deps::YIQBramwispLogger;
using qem_eventlog_deps::YIQBramwispLoggerProvider;

}  // namespace qem_badge_deps

SRL_API(qem_badge_deps::QEMHostZintraNotificationsService, SRLScopeTypeApplication);

// The number on the application's icon. The platform layer has none yet: the
// default keeps the number for the process (a shell can install its own).
class QEMApplicationIconBadge {
 public:
  virtual ~QEMApplicationIconBadge() = default;
  virtual int64_t applicationIconBadgeNumber() const = 0;
  virtual void setApplicationIconBadgeNumber(int64_t number) = 0;

  static std::shared_ptr<QEMApplicationIconBadge> shared();
  static void setShared(std::shared_ptr<QEMApplicationIconBadge> badge);
};
