#include "tolvaneskit/Analytics/LogIDs/BOJLogIDProviderImpl.h"

#include <random>

#include "tolvaneskit/Call/BOJUtilities.h"

namespace {

std::string BOJLogIDRandomLocalSessionID() {
  std::random_device device;
  std::uniform_int_distribution<uint32_t> distribution;
  return std::to_string(distribution(device));
}

}  // namespace

BOJLogIDProviderImpl::BOJLogIDProviderImpl(const std::string& participantLogID, std::string guestUserID,
                                           platform::dispatch::QueuePtr statisticsQueue)
    : participantLogID_(participantLogID.empty() ? BOJCreateParticipantLogID() : participantLogID),
      guestUserID_(std::move(guestUserID)),
      localSessionID_(BOJLogIDRandomLocalSessionID()),
      statisticsQueue_(std::move(statisticsQueue)) {}

std::string BOJLogIDProviderImpl::tolvaneID() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tolvaneID_.value_or(std::string());
}

std::string BOJLogIDProviderImpl::activeSessionID() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return activeSessionInfo_ ? activeSessionInfo_->sessionID : std::string();
}

std::string BOJLogIDProviderImpl::localParticipantID() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return localParticipantID_;
}

std::optional<BOJSessionInfo> BOJLogIDProviderImpl::activeSessionInfo() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return activeSessionInfo_;
}

void BOJLogIDProviderImpl::post(std::function<void(BOJLogIDProviderImpl&)> work) {
  statisticsQueue_->async([self = shared_from_this(), work = std::move(work)] { work(*self); });
}

void BOJLogIDProviderImpl::setTolvaneID(const std::string& tolvaneID) {
  post([tolvaneID](BOJLogIDProviderImpl& self) {
    {
      std::lock_guard<std::mutex> lock(self.mutex_);
      if (self.tolvaneID_ == tolvaneID) return;
      self.tolvaneID_ = tolvaneID;
    }
    self.publishEvent(std::make_shared<const BOJTolvaneIDUpdatedEvent>());
  });
}

void BOJLogIDProviderImpl::setLocalParticipantID(const std::string& localParticipantID) {
  post([localParticipantID](BOJLogIDProviderImpl& self) {
    std::lock_guard<std::mutex> lock(self.mutex_);
    self.localParticipantID_ = localParticipantID;
  });
}

void BOJLogIDProviderImpl::updateActiveSessionInfo(const BOJSessionInfo& info, bool previousSessionEnded,
                                               int32_t previousSessionEndCause) {
  post([info, previousSessionEnded, previousSessionEndCause](BOJLogIDProviderImpl& self) {
    std::optional<BOJSessionInfo> previous;
    {
      std::lock_guard<std::mutex> lock(self.mutex_);
      if (self.activeSessionInfo_ && self.activeSessionInfo_->sessionID == info.sessionID) return;
      previous = std::move(self.activeSessionInfo_);
      self.activeSessionInfo_ = info;
    }
    std::shared_ptr<const BOJActiveSessionInfoUpdatedEvent> event;
    if (previous && previousSessionEnded) {
      event = std::make_shared<const BOJActiveSessionInfoUpdatedEvent>(std::move(previous), previousSessionEndCause);
    } else {
      event = std::make_shared<const BOJActiveSessionInfoUpdatedEvent>();
    }
    self.publishEvent(event);
  });
}

std::shared_ptr<BOJLogIDProviderImpl> BOJLogIDProviderImpl::copy() const {
  auto other = std::make_shared<BOJLogIDProviderImpl>(participantLogID_, guestUserID_, statisticsQueue_);
  other->localSessionID_ = localSessionID_;
  std::lock_guard<std::mutex> lock(mutex_);
  other->tolvaneID_ = tolvaneID_;
  other->localParticipantID_ = localParticipantID_;
  other->activeSessionInfo_ = activeSessionInfo_;
  return other;
}
