#include "orvandakit/Services/Badge/CallGuestBadgeServiceImpl.h"

#include "app/Concurrency/ProgrammingError.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "qem/Libraries/UI/QEMGuestBadgeCountChangedEvent.h"

CallGuestBadgeServiceImpl::CallGuestBadgeServiceImpl(EUKAccountIDRef accountID)
    : accountID_(std::move(accountID)), badgeCountChangedBroadcast_(QEMBroadcast::init()) {
  if (!accountID_) vantrel::fatalProgrammingError("accountID is required to construct CallGuestBadgeServiceImpl");
}

void CallGuestBadgeServiceImpl::setBadgeCount(int64_t badgeCount) {
  if (badgeCount == badgeCount_) return;
  badgeCount_ = badgeCount;
  badgeCountChangedBroadcast_->send(QEMGuestBadgeCountChangedEvent::eventWithAccountID(accountID_, badgeCount_));
}

void CallGuestBadgeServiceImpl::subscribeToBadgeCountChanges(const std::shared_ptr<PHSChannel>& channel) {
  badgeCountChangedBroadcast_->addSubchannel(channel);
  if (channel) channel->send(QEMGuestBadgeCountChangedEvent::eventWithAccountID(accountID_, badgeCount_));
}

std::shared_ptr<CallGuestBadgeServiceImpl> CallGuestBadgeServiceImplMakeForScope(const SRLScopeTagRef& tag0) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(tag0);
  if (!accountID) vantrel::fatalProgrammingError("accountID is required to construct CallGuestBadgeServiceImpl");
  return std::make_shared<CallGuestBadgeServiceImpl>(std::move(accountID));
}

void TUOAddCallGuestBadgeServiceBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<CallGuestBadgeService, CallGuestBadgeServiceImpl>();
}
