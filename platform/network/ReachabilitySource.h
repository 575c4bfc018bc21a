#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/network/ReachabilityEvaluation.h"

namespace platform::network {

// Where reachability targets get their flags and change signals. The
// system source watches the host; tests install a FakeReachabilitySource.
class ReachabilitySource {
 public:
  virtual ~ReachabilitySource() = default;

  // The flags for |endpoint| now; empty when they cannot be read.
  virtual std::optional<uint32_t> flags(const ReachabilityEndpoint& endpoint) = 0;

  // Calls |onChange| (on any thread) whenever the network may have changed,
  // for as long as the returned token lives. Empty when change monitoring
  // cannot be set up.
  virtual std::shared_ptr<void> observeChanges(std::function<void()> onChange) = 0;
};

// The source new targets use unless given one: the system source, or what a
// test installed (nullptr restores the system source).
std::shared_ptr<ReachabilitySource> defaultReachabilitySource();
void setDefaultReachabilitySourceForTesting(std::shared_ptr<ReachabilitySource> source);

}  // namespace platform::network
