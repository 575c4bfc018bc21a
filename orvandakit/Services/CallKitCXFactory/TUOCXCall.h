#pragma once

// One call the system's call screen knows, as the call-screen manager reads
// it, and the observer's calls in that form.

#include <memory>
#include <vector>

#include "platform/callkit/CallDirectory.h"

class TUOCXCallProtocol {
 public:
  virtual ~TUOCXCallProtocol() = default;
  virtual platform::callkit::UUID UUID() const = 0;
  virtual bool isOutgoing() const = 0;
  virtual bool hasConnected() const = 0;
  virtual bool hasEnded() const = 0;
  virtual bool isOnHold() const = 0;
};

// The observer's calls, in its order.
std::vector<std::shared_ptr<const TUOCXCallProtocol>> cxCalls(const platform::callkit::CallObserver& observer);
