#include "platform/callkit/CallDirectory.h"

#include <algorithm>

#include "platform/callkit/Provider.h"

namespace platform::callkit {

std::shared_ptr<CallDirectory> CallDirectory::shared() {
  static const std::shared_ptr<CallDirectory> directory = create();
  return directory;
}

std::shared_ptr<Provider> CallDirectory::provider() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return provider_.lock();
}

std::vector<Call> CallDirectory::calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

std::optional<Call> CallDirectory::call(const UUID& uuid) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& call : calls_) {
    if (call.uuid == uuid) return call;
  }
  return std::nullopt;
}

bool CallDirectory::hasActiveCall(const UUID& uuid) const {
  auto found = call(uuid);
  return found && !found->hasEnded;
}

bool CallDirectory::hasActiveCalls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::any_of(calls_.begin(), calls_.end(), [](const Call& call) { return !call.hasEnded; });
}

void CallDirectory::setProvider(const std::shared_ptr<Provider>& provider) {
  std::lock_guard<std::mutex> lock(mutex_);
  provider_ = provider;
}

void CallDirectory::clearProvider(const Provider* provider) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (provider_.lock().get() == provider) provider_.reset();
}

void CallDirectory::addCall(const Call& call) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(calls_, [&](const Call& existing) { return existing.uuid == call.uuid; });
  calls_.push_back(call);
}

void CallDirectory::removeEndedCall(const UUID& uuid) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(calls_, [&](const Call& call) { return call.uuid == uuid && call.hasEnded; });
}

}  // namespace platform::callkit
