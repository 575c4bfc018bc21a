#include "platform/network/ReachabilityTarget.h"

namespace platform::network {

ReachabilityTarget::Ptr ReachabilityTarget::withEndpoint(ReachabilityEndpoint endpoint,
                                                         std::shared_ptr<ReachabilitySource> source) {
  if (!source) source = defaultReachabilitySource();
  return Ptr(new ReachabilityTarget(std::move(endpoint), std::move(source)));
}

ReachabilityTarget::Ptr ReachabilityTarget::withAddress(uint32_t ipv4HostOrder, uint16_t port,
                                                        std::shared_ptr<ReachabilitySource> source) {
  return withEndpoint(ReachabilityEndpoint::address(ipv4HostOrder, port), std::move(source));
}

ReachabilityTarget::Ptr ReachabilityTarget::withHostName(std::string_view hostName,
                                                         std::shared_ptr<ReachabilitySource> source) {
  auto endpoint = ReachabilityEndpoint::host(hostName);
  if (!endpoint) return nullptr;
  return withEndpoint(std::move(*endpoint), std::move(source));
}

ReachabilityTarget::ReachabilityTarget(ReachabilityEndpoint endpoint, std::shared_ptr<ReachabilitySource> source)
    : endpoint_(std::move(endpoint)), source_(std::move(source)) {}

ReachabilityTarget::~ReachabilityTarget() {
  std::shared_ptr<void> observation;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    observation = std::move(observation_);
  }
}

std::optional<uint32_t> ReachabilityTarget::flags() const { return source_->flags(endpoint_); }

bool ReachabilityTarget::setCallback(Callback callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  callback_ = std::move(callback);
  return true;
}

bool ReachabilityTarget::schedule(dispatch::QueuePtr queue) {
  if (!queue) return false;
  std::weak_ptr<ReachabilityTarget> weak = weak_from_this();
  std::shared_ptr<void> old;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (observation_) {
      queue_ = std::move(queue);
      return true;
    }
  }
  auto observation = source_->observeChanges([weak] {
    if (auto self = weak.lock()) self->sourceChanged();
  });
  if (!observation) return false;
  auto initial = source_->flags(endpoint_);
  std::lock_guard<std::mutex> lock(mutex_);
  old = std::move(observation_);
  observation_ = std::move(observation);
  queue_ = std::move(queue);
  lastFlags_ = initial;
  ++generation_;
  return true;
}

bool ReachabilityTarget::unschedule() {
  std::shared_ptr<void> observation;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!observation_) return false;
    observation = std::move(observation_);
    queue_.reset();
    ++generation_;
  }
  return true;
}

bool ReachabilityTarget::isScheduled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return observation_ != nullptr;
}

void ReachabilityTarget::sourceChanged() {
  auto current = source_->flags(endpoint_);
  if (!current) return;
  dispatch::QueuePtr queue;
  uint64_t generation;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!observation_ || !queue_ || lastFlags_ == current) return;
    lastFlags_ = current;
    queue = queue_;
    generation = generation_;
  }
  std::weak_ptr<ReachabilityTarget> weak = weak_from_this();
  uint32_t flags = *current;
  queue->async([weak, generation, flags] {
    auto self = weak.lock();
    if (!self) return;
    Callback callback;
    {
      std::lock_guard<std::mutex> lock(self->mutex_);
      // Unscheduled (or rescheduled) since the change was seen.
      if (self->generation_ != generation) return;
      callback = self->callback_;
    }
    if (callback) callback(flags);
  });
}

}  // namespace platform::network
