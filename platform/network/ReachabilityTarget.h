#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/network/ReachabilityEvaluation.h"
#include "platform/network/ReachabilitySource.h"

namespace platform::network {

// A watched network destination, in the manner of the phone platform's
// reachability targets: read its flags at any time; install a callback and
// schedule it on a queue to hear about changes. The callback runs on that
// queue, only when the flags differ from the last ones the target saw.
class ReachabilityTarget : public std::enable_shared_from_this<ReachabilityTarget> {
 public:
  using Ptr = std::shared_ptr<ReachabilityTarget>;
  using Callback = std::function<void(uint32_t flags)>;

  // |source| nullptr means defaultReachabilitySource().
  static Ptr withEndpoint(ReachabilityEndpoint endpoint, std::shared_ptr<ReachabilitySource> source = nullptr);
  static Ptr withAddress(uint32_t ipv4HostOrder, uint16_t port = 0,
                         std::shared_ptr<ReachabilitySource> source = nullptr);
  // nullptr for text that is not a host name or IPv4 literal.
  static Ptr withHostName(std::string_view hostName, std::shared_ptr<ReachabilitySource> source = nullptr);

  ~ReachabilityTarget();

  const ReachabilityEndpoint& endpoint() const { return endpoint_; }

  // Empty when the flags cannot be read.
  std::optional<uint32_t> flags() const;

  // An empty callback removes it. Always succeeds.
  bool setCallback(Callback callback);
  // Starts change delivery on |queue|; false when the source cannot watch
  // for changes. Scheduling again moves delivery to the new queue.
  bool schedule(dispatch::QueuePtr queue);
  // Stops delivery; false when it was not scheduled.
  bool unschedule();
  bool isScheduled() const;

 private:
  ReachabilityTarget(ReachabilityEndpoint endpoint, std::shared_ptr<ReachabilitySource> source);
  void sourceChanged();

  const ReachabilityEndpoint endpoint_;
  const std::shared_ptr<ReachabilitySource> source_;
  mutable std::mutex mutex_;
  Callback callback_;
  dispatch::QueuePtr queue_;
  std::shared_ptr<void> observation_;
  std::optional<uint32_t> lastFlags_;
  uint64_t generation_ = 0;
};

}  // namespace platform::network
