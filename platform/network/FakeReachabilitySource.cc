#include "platform/network/FakeReachabilitySource.h"

#include <algorithm>

namespace platform::network {

void FakeReachabilitySource::setFlags(uint32_t flags) {
  std::lock_guard<std::mutex> lock(mutex_);
  flags_ = flags;
}

void FakeReachabilitySource::setFlagsForHost(const std::string& hostName, uint32_t flags) {
  std::lock_guard<std::mutex> lock(mutex_);
  hostFlags_[hostName] = flags;
}

void FakeReachabilitySource::setFailsToRead(bool fails) {
  std::lock_guard<std::mutex> lock(mutex_);
  failsToRead_ = fails;
}

void FakeReachabilitySource::setFailsToObserve(bool fails) {
  std::lock_guard<std::mutex> lock(mutex_);
  failsToObserve_ = fails;
}

void FakeReachabilitySource::announceChange() {
  std::vector<std::weak_ptr<Observer>> observers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    observers = observers_;
  }
  for (const auto& weak : observers) {
    if (auto observer = weak.lock()) observer->fn();
  }
}

void FakeReachabilitySource::change(uint32_t flags) {
  setFlags(flags);
  announceChange();
}

size_t FakeReachabilitySource::observerCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<size_t>(
      std::count_if(observers_.begin(), observers_.end(), [](const auto& w) { return !w.expired(); }));
}

int FakeReachabilitySource::readCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return reads_;
}

std::optional<uint32_t> FakeReachabilitySource::flags(const ReachabilityEndpoint& endpoint) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++reads_;
  if (failsToRead_) return std::nullopt;
  if (!endpoint.hostName.empty()) {
    auto it = hostFlags_.find(endpoint.hostName);
    if (it != hostFlags_.end()) return it->second;
  }
  return flags_;
}

std::shared_ptr<void> FakeReachabilitySource::observeChanges(std::function<void()> onChange) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (failsToObserve_) return nullptr;
  auto observer = std::make_shared<Observer>(Observer{std::move(onChange)});
  std::erase_if(observers_, [](const auto& w) { return w.expired(); });
  observers_.push_back(observer);
  return observer;
}

}  // namespace platform::network
