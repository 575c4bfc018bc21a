#include "qem/Libraries/Async/Channel/QEMBroadcast.h"

#include <algorithm>

#include "app/Logging/EUKLog.h"
#include "qem/QEMHostLogMetadata.h"

namespace {

bool sameChannel(const std::weak_ptr<PHSChannel>& a, const std::shared_ptr<PHSChannel>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

void logMissingSubchannel() {
  EUK_LOG_WITH_METADATA(EUKLogLevelFault, QEMHostLogMetadata(), "%@ requires a subchannel.",
                        std::string("QEMBroadcast"));
}

}  // namespace

// No queue: PHSChannel::send delivers inline on the sender's thread.
QEMBroadcast::QEMBroadcast() : PHSChannel(platform::dispatch::QueuePtr{}) {}

std::shared_ptr<QEMBroadcast> QEMBroadcast::init() { return std::shared_ptr<QEMBroadcast>(new QEMBroadcast()); }

void QEMBroadcast::addSubchannel(const std::shared_ptr<PHSChannel>& subchannel) {
  if (!subchannel) {
    logMissingSubchannel();
    return;
  }
  std::lock_guard lock(mutex_);
  std::erase_if(subchannels_, [](const std::weak_ptr<PHSChannel>& c) { return c.expired(); });
  if (std::none_of(subchannels_.begin(), subchannels_.end(),
                   [&](const auto& c) { return sameChannel(c, subchannel); })) {
    subchannels_.push_back(subchannel);
  }
}

void QEMBroadcast::removeSubchannel(const std::shared_ptr<PHSChannel>& subchannel) {
  if (!subchannel) {
    logMissingSubchannel();
    return;
  }
  std::lock_guard lock(mutex_);
  std::erase_if(subchannels_,
                [&](const std::weak_ptr<PHSChannel>& c) { return c.expired() || sameChannel(c, subchannel); });
}

void QEMBroadcast::invalidate() {
  std::lock_guard lock(mutex_);
  invalidated_ = true;
}

bool QEMBroadcast::isInvalidated() const {
  std::lock_guard lock(mutex_);
  return invalidated_;
}

size_t QEMBroadcast::subchannelCount() const {
  std::lock_guard lock(mutex_);
  std::erase_if(subchannels_, [](const std::weak_ptr<PHSChannel>& c) { return c.expired(); });
  return subchannels_.size();
}

void QEMBroadcast::deliverMessage(const PHSMessage& message) {
  std::lock_guard lock(mutex_);
  if (invalidated_) return;
  // A copy, so a subchannel that re-enters (same thread, recursive lock) and
  // changes the list does not disturb this walk.
  auto subchannels = subchannels_;
  for (const auto& weak : subchannels) {
    if (auto channel = weak.lock()) channel->send(message);
  }
}
