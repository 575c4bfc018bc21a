#include "accounts/MolvenKit/AccountMenu/PUZAccountSourceServiceImpl.h"

#include "app/Logging/OIVErrorHandler.h"
#include "app/PubSub/PHSBlockChannel.h"
#include "app/PubSub/PHSBroadcast.h"
#include "app/PubSub/PHSSelectorChannel.h"

bool PUZAccountIDListContains(const PUZAccountIDList& list, const EUKAccountIDRef& id) {
  for (const auto& existing : list) {
    if (existing == id || (existing && id && existing->isEqual(*id))) return true;
  }
  return false;
}

void PUZAccountIDListAppendUnique(PUZAccountIDList& list, const EUKAccountIDRef& id) {
  if (id && !PUZAccountIDListContains(list, id)) list.push_back(id);
}

namespace {
void appendAll(PUZAccountIDList& into, const PUZAccountIDList& ids) {
  for (const auto& id : ids) PUZAccountIDListAppendUnique(into, id);
}
}  // namespace

std::shared_ptr<PUZAccountSourceServiceImpl> PUZAccountSourceServiceImpl::create(
    std::shared_ptr<PUZEmailAccountSourceService> emailAccountSourceService,
    std::shared_ptr<PUZAccountSourceService> zjoAccountSourceService,
    std::shared_ptr<PUZPhoneNumberAccountSourceService> phoneNumberAccountSourceService,
    std::shared_ptr<PUZAccountSourceService> ssoAccountSourceService) {
  auto service = std::make_shared<PUZAccountSourceServiceImpl>();
  service->tumoAccountSourceService_ = ssoAccountSourceService ? ssoAccountSourceService : zjoAccountSourceService;
  service->emailAccountSourceService_ = std::move(emailAccountSourceService);
  service->phoneNumberAccountSourceService_ = std::move(phoneNumberAccountSourceService);
  service->accountStateUpdatesBroadcast_ = PHSBroadcast::createForMainThread();
  auto makeChannel = [&] {
    return PHSSelectorChannel::channelWithTargetMainThread(service, &PUZAccountSourceServiceImpl::accountStateUpdated);
  };
  if (service->tumoAccountSourceService_) {
    service->tumoChannel_ = makeChannel();
    service->tumoAccountSourceService_->subscribeToAccountListUpdatesWithChannel(service->tumoChannel_);
  }
  if (service->emailAccountSourceService_) {
    service->emailChannel_ = makeChannel();
    service->emailAccountSourceService_->subscribeToEmailAccountListUpdatesWithChannel(service->emailChannel_);
  }
  if (service->phoneNumberAccountSourceService_) {
    service->phoneNumberChannel_ = makeChannel();
    service->phoneNumberAccountSourceService_->subscribeToPhoneNumberAccountListUpdatesWithChannel(
        service->phoneNumberChannel_);
  }
  return service;
}

PUZAccountIDList PUZAccountSourceServiceImpl::accountIDs() {
  PUZAccountIDList ids;
  if (tumoAccountSourceService_) appendAll(ids, tumoAccountSourceService_->accountIDs());
  if (emailAccountSourceService_) appendAll(ids, emailAccountSourceService_->emailAccountIDs());
  if (phoneNumberAccountSourceService_) appendAll(ids, phoneNumberAccountSourceService_->phoneNumberAccountIDs());
  return ids;
}

PUZAccountIDList PUZAccountSourceServiceImpl::accountIDsSortedForDisplay() {
  PUZAccountIDList ids;
  if (tumoAccountSourceService_) appendAll(ids, tumoAccountSourceService_->accountIDsSortedForDisplay());
  if (emailAccountSourceService_) appendAll(ids, emailAccountSourceService_->emailAccountIDsSortedForDisplay());
  if (phoneNumberAccountSourceService_) {
    appendAll(ids, phoneNumberAccountSourceService_->phoneNumberAccountIDsSortedForDisplay());
  }
  return ids;
}

PUZAccountIDList PUZAccountSourceServiceImpl::accountIDsRequiringReauth() {
  PUZAccountIDList ids;
  if (tumoAccountSourceService_) appendAll(ids, tumoAccountSourceService_->accountIDsRequiringReauth());
  return ids;
}

void PUZAccountSourceServiceImpl::subscribeToAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) {
  accountStateUpdatesBroadcast_->addSubchannel(std::move(channel));
}

std::shared_ptr<accounts_kestrow_deps::PUZEventSubscriptionImpl>
PUZAccountSourceServiceImpl::subscribeToAccountSourceUpdatesWithBlock(Block block) {
  if (!block) {
    OIV_REPORT_ERROR("Expected a nonnull block when subscribing to Account Source updates.");
  }
  auto channel = PHSBlockChannel::channelWithBlockMainQueue([block](const PHSMessage& message) {
    if (!block) return;
    if (const auto* ids = std::any_cast<PUZAccountIDList>(&message)) block(*ids);
  });
  subscribeToAccountListUpdatesWithChannel(channel);
  return std::make_shared<accounts_kestrow_deps::PUZEventSubscriptionImpl>(channel);
}

void PUZAccountSourceServiceImpl::accountStateUpdated(const PHSMessage&) {
  // Subscribers always get the whole joined list, never the difference.
  accountStateUpdatesBroadcast_->send(PHSMessage(accountIDs()));
}
