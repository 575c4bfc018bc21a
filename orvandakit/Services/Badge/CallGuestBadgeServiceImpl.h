#pragma once

#include <cstdint>
#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/Util/EUKAccountID.h"
#include "qem/Libraries/Async/Channel/QEMBroadcast.h"
#include "qem/Services/Host/TabBarNavigation/QEMGuestTabBarContracts.h"

class SRLBindingsModuleBuilder;

// The calls tab's badge count of one account. Changes go to every subscribed
// channel; a new subscriber first gets the present count. Main queue only.
class CallGuestBadgeServiceImpl : public CallGuestBadgeService {
 public:
  explicit CallGuestBadgeServiceImpl(EUKAccountIDRef accountID);

  int64_t badgeCount() const override { return badgeCount_; }
  // Sends an event when the value differs from the current one.
  void setBadgeCount(int64_t badgeCount);
  void subscribeToBadgeCountChanges(const std::shared_ptr<PHSChannel>& channel) override;

  const EUKAccountIDRef& accountID() const { return accountID_; }

 private:
  int64_t badgeCount_ = 0;
  const EUKAccountIDRef accountID_;
  const std::shared_ptr<QEMBroadcast> badgeCountChangedBroadcast_;
};

// The registry's factory (stops the process without an account id in scope
// tag 0).
std::shared_ptr<CallGuestBadgeServiceImpl> CallGuestBadgeServiceImplMakeForScope(const SRLScopeTagRef& tag0);

SRL_IMPLEMENTATION(CallGuestBadgeServiceImpl, SRLScopeTypeAccount, SRLLifetimeMemoized, CallGuestBadgeService) {
  return CallGuestBadgeServiceImplMakeForScope(SRLScopeTagSetTagForIndex(context.tags(), 0));
}

// Binds CallGuestBadgeServiceImpl for "CallGuestBadgeService_API".
void TUOAddCallGuestBadgeServiceBindings(SRLBindingsModuleBuilder& builder);
