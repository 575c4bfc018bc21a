#include "accounts/MolvenKit/AccountMenu/PUZAccountStateUpdateServiceImpl.h"

#include "accounts/MolvenKit/AccountManager/PUZAccountStateUpdatedEvent.h"
#include "accounts/core/Accounts/OIVAccountIDKinds.h"
#include "accounts/core/Accounts/OIVAccountListUpdatedEvent.h"
#include "accounts/core/Accounts/OIVAccountsService.h"
#include "app/PubSub/PHSBroadcast.h"
#include "app/PubSub/PHSSelectorChannel.h"

PUZAccountStateUpdateServiceImpl::PUZAccountStateUpdateServiceImpl(
    std::shared_ptr<OIVAccountsMolvenKitService> accountsService)
    : oivAccountsMolvenKitService_(std::move(accountsService)),
      pubsubQueue_(platform::dispatch::DispatchQueue::createSerial(kPubsubQueueLabel)),
      accountStateUpdateBroadcast_(PHSBroadcast::createWithQueue(pubsubQueue_)) {}

std::shared_ptr<PUZAccountStateUpdateServiceImpl> PUZAccountStateUpdateServiceImpl::create(
    std::shared_ptr<OIVAccountsMolvenKitService> accountsService) {
  auto service = std::make_shared<PUZAccountStateUpdateServiceImpl>(std::move(accountsService));
  service->accountStateUpdateChannel_ = PHSSelectorChannel::create(
      service, &PUZAccountStateUpdateServiceImpl::oivAccountListUpdate, service->pubsubQueue_);
  if (service->oivAccountsMolvenKitService_) {
    service->oivAccountsMolvenKitService_->subscribeToAccountListUpdatesWithChannel(
        service->accountStateUpdateChannel_);
  }
  return service;
}

void PUZAccountStateUpdateServiceImpl::subscribeToAccountStateUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) {
  accountStateUpdateBroadcast_->addSubchannel(std::move(channel));
}

std::vector<EUKAccountIDRef> PUZAccountStateUpdateServiceImpl::accountIDsFromOIVAccounts(
    const std::vector<OIVAccountRef>& accounts) {
  std::vector<EUKAccountIDRef> ids;
  for (const auto& account : accounts) {
    if (account) ids.push_back(account->accountId());
  }
  return ids;
}

namespace {
const OIVAccountListUpdatedEvent* listEventFromMessage(const PHSMessage& message) {
  if (const auto* ref = std::any_cast<OIVAccountListUpdatedEventRef>(&message)) return ref->get();
  return std::any_cast<OIVAccountListUpdatedEvent>(&message);
}
}  // namespace

void PUZAccountStateUpdateServiceImpl::oivAccountListUpdate(const PHSMessage& message) {
  const OIVAccountListUpdatedEvent* event = listEventFromMessage(message);
  if (!event) return;
  auto ids = OIVOrderedSetMake(accountIDsFromOIVAccounts(event->accounts()));
  auto previous = OIVOrderedSetMake(event->previousForegroundAccountIDs().value_or(std::vector<EUKAccountIDRef>{}));
  PUZAccountStateUpdatedEventRef stateEvent;
  switch (event->type()) {
    case OIVAccountListUpdateTypeAccountsActivated:
      stateEvent = PUZAccountStateUpdatedEvent::accountsActivatedEventWithIDs(ids);
      break;
    case OIVAccountListUpdateTypeAccountsDeactivated:
      stateEvent = PUZAccountStateUpdatedEvent::accountsDeactivatedEventWithIDs(ids);
      break;
    case OIVAccountListUpdateTypeForegroundAccountsWillChange:
      stateEvent =
          PUZAccountStateUpdatedEvent::foregroundAccountsWillChangeEventWithIDs(ids, previous, event->actionSource());
      break;
    case OIVAccountListUpdateTypeForegroundAccountsChanged:
      stateEvent =
          PUZAccountStateUpdatedEvent::foregroundAccountsChangedEventWithIDs(ids, previous, event->actionSource());
      break;
    default:
      return;  // additions and removals are not account-state changes
  }
  accountStateUpdateBroadcast_->send(PHSMessage(stateEvent));
}
