#pragma once

#include <map>
#include <mutex>
#include <string>

#include "platform/network/ReachabilitySource.h"

namespace platform::network {

// A source driven by hand, for tests: it reports the flags it was given and
// announces a change only when told to.
class FakeReachabilitySource : public ReachabilitySource {
 public:
  // Flags for every endpoint without its own.
  void setFlags(uint32_t flags);
  void setFlagsForHost(const std::string& hostName, uint32_t flags);
  // Makes flags() fail (answer empty).
  void setFailsToRead(bool fails);
  // Makes observeChanges() fail (answer empty).
  void setFailsToObserve(bool fails);
  // Runs every change observer on the calling thread.
  void announceChange();
  // Sets the flags, then announces the change.
  void change(uint32_t flags);

  size_t observerCount();
  int readCount();

  std::optional<uint32_t> flags(const ReachabilityEndpoint& endpoint) override;
  std::shared_ptr<void> observeChanges(std::function<void()> onChange) override;

 private:
  struct Observer {
    std::function<void()> fn;
  };
  std::mutex mutex_;
  uint32_t flags_ = 0;
  std::map<std::string, uint32_t> hostFlags_;
  bool failsToRead_ = false;
  bool failsToObserve_ = false;
  int reads_ = 0;
  std::vector<std::weak_ptr<Observer>> observers_;
};

}  // namespace platform::network
