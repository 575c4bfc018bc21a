#include "qem/Services/Promotions/QEMPromotionServiceImpl.h"

#include "app/Logging/EUKLog.h"
#include "platform/dispatch/DispatchQueue.h"
#include "qem/Libraries/Async/Channel/QEMBroadcast.h"
#include "qem/Libraries/Logging/QEMLogMetadata.h"

using platform::dispatch::Duration;

std::shared_ptr<QEMPromotionServiceImpl> QEMPromotionServiceImpl::initWithAccountID(EUKAccountIDRef accountID) {
  return initWithAccountID(std::move(accountID), platform::storage::UserDefaults::standard());
}

std::shared_ptr<QEMPromotionServiceImpl> QEMPromotionServiceImpl::initWithAccountID(
    EUKAccountIDRef accountID, platform::storage::UserDefaults::Ptr userDefaults) {
  std::shared_ptr<QEMPromotionServiceImpl> service(
      new QEMPromotionServiceImpl(std::move(accountID), std::move(userDefaults)));
  service->start();
  return service;
}

std::shared_ptr<QEMPromotionServiceFakeImpl> QEMPromotionServiceFakeImpl::initWithAccountID(EUKAccountIDRef accountID) {
  std::shared_ptr<QEMPromotionServiceFakeImpl> service(new QEMPromotionServiceFakeImpl(std::move(accountID)));
  service->start();
  return service;
}

QEMPromotionServiceImpl::QEMPromotionServiceImpl(EUKAccountIDRef accountID,
                                                 platform::storage::UserDefaults::Ptr userDefaults)
    : accountID_(std::move(accountID)), broadcast_(QEMBroadcast::init()), userDefaults_(std::move(userDefaults)) {}

void QEMPromotionServiceImpl::start() {
  std::lock_guard lock(monitor_);
  loadLocked();
  resetExpirationTimerLocked();
}

std::string QEMPromotionServiceImpl::userDefaultsKey() const {
  return "QEMPromotionQueue-" + (accountID_ ? accountID_->identifier() : std::string());
}

void QEMPromotionServiceImpl::loadLocked() {
  promotionSchedule_ = QEMPromotionSchedule{};
  if (!userDefaults_) return;
  auto data = userDefaults_->dataForKey(userDefaultsKey());
  if (!data) return;
  std::string error;
  auto unarchived = QEMPromotionScheduleArchive::unarchive(std::string(data->begin(), data->end()), &error);
  if (!unarchived) {
    EUK_LOG_WITH_METADATA(EUKLogLevelError, QEMLogMetadata(), "Failure unarchiving promotion schedule. Error: %@",
                          error);
    userDefaults_->removeObjectForKey(userDefaultsKey());
    return;
  }
  if (unarchived->queueDecodingFault) {
    if (*unarchived->queueDecodingFault == "NSMutableOrderedSet") {
      EUK_LOG_WITH_METADATA(EUKLogLevelFault, QEMLogMetadata(), "Error decoding NSMutableOrderedSet");
    } else {
      EUK_LOG_WITH_METADATA(EUKLogLevelFault, QEMLogMetadata(), "Error decoding %@", *unarchived->queueDecodingFault);
    }
  }
  promotionSchedule_ = std::move(unarchived->schedule);
}

void QEMPromotionServiceImpl::saveLocked() {
  if (!userDefaults_) return;
  std::string error;
  auto archive = QEMPromotionScheduleArchive::archive(promotionSchedule_, &error);
  if (!archive) {
    EUK_LOG_WITH_METADATA(EUKLogLevelError, QEMLogMetadata(), "Failure archiving promotion queue. Error: %@", error);
    userDefaults_->removeObjectForKey(userDefaultsKey());
    return;
  }
  userDefaults_->setData(userDefaultsKey(), platform::storage::Data(archive->begin(), archive->end()));
}

void QEMPromotionServiceImpl::addPromotionID(const QEMPromotionIDRef& promotionID) {
  if (!promotionID) return;
  std::lock_guard lock(monitor_);
  if (promotionSchedule_.contains(promotionID)) return;
  const QEMPromotionIDRef previous = currentPromotionID();
  promotionSchedule_.promotionIDs.push_back(promotionID);
  updateWithPreviousPromotionIDLocked(previous);
  saveLocked();
}

void QEMPromotionServiceImpl::removePromotionID(const QEMPromotionIDRef& promotionID) {
  std::lock_guard lock(monitor_);
  auto& ids = promotionSchedule_.promotionIDs;
  auto it = std::find_if(ids.begin(), ids.end(),
                         [&](const QEMPromotionIDRef& queued) { return QEMPromotionIDsEqual(queued, promotionID); });
  if (it == ids.end()) return;
  const QEMPromotionIDRef previous = currentPromotionID();
  ids.erase(it);
  updateWithPreviousPromotionIDLocked(previous);
  saveLocked();
}

bool QEMPromotionServiceImpl::containsPromotionID(const QEMPromotionIDRef& promotionID) const {
  std::lock_guard lock(monitor_);
  return promotionSchedule_.contains(promotionID);
}

QEMPromotionIDRef QEMPromotionServiceImpl::currentPromotionID() const {
  std::lock_guard lock(monitor_);
  return promotionSchedule_.promotionIDs.empty() ? nullptr : promotionSchedule_.promotionIDs.front();
}

std::optional<platform::dispatch::WallTime> QEMPromotionServiceImpl::expirationDate() const {
  std::lock_guard lock(monitor_);
  return promotionSchedule_.expirationDate;
}

void QEMPromotionServiceImpl::subscribeToCurrentPromotionIDUpdates(std::shared_ptr<PHSChannel> channel) {
  broadcast_->addSubchannel(channel);
}

void QEMPromotionServiceImpl::updateWithPreviousPromotionIDLocked(const QEMPromotionIDRef& previous) {
  const QEMPromotionIDRef current = currentPromotionID();
  if (QEMPromotionIDsEqual(current, previous)) return;
  const auto duration = current ? current->durationNumber() : std::nullopt;
  if (duration) {
    promotionSchedule_.expirationDate =
        platform::dispatch::clock().wallNow() +
        std::chrono::duration_cast<platform::dispatch::WallTime::duration>(std::chrono::duration<double>(*duration));
  } else {
    promotionSchedule_.expirationDate.reset();
  }
  broadcast_->send(current);
  resetExpirationTimerLocked();
}

void QEMPromotionServiceImpl::resetExpirationTimerLocked() {
  ++expirationTimerGeneration_;
  const QEMPromotionIDRef current = currentPromotionID();
  if (!current || !promotionSchedule_.expirationDate) return;
  // A date already past fires on the next turn of the main run loop.
  const auto remaining = *promotionSchedule_.expirationDate - platform::dispatch::clock().wallNow();
  const Duration delay = std::max(Duration::zero(), std::chrono::duration_cast<Duration>(remaining));
  std::weak_ptr<QEMPromotionServiceImpl> weak = weak_from_this();
  const uint64_t generation = expirationTimerGeneration_;
  platform::dispatch::DispatchQueue::main()->after(delay, [weak, generation, current] {
    auto self = weak.lock();
    if (!self) return;
    {
      std::lock_guard lock(self->monitor_);
      if (self->expirationTimerGeneration_ != generation) return;
    }
    self->removePromotionID(current);
  });
}
