#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/Async/Promise.h"
#include "app/Async/Void.h"

namespace telvox {

// The identifier of an activity: a new random UUID, in text form, made when
// the identifier is made.
class NUJActivityID {
 public:
  NUJActivityID();
  const std::string& identifier() const { return identifier_; }

 private:
  std::string identifier_;
};

// A unit of telephony work. What the service container needs of it: its
// identifier, keying the activity's container, and the promise fulfilled
// when it is torn down, which ends that container.
class Activity {
 public:
  virtual ~Activity() = default;
  virtual std::shared_ptr<const NUJActivityID> id() const = 0;
  // Pending until the activity is torn down, then fulfilled.
  virtual Promise<Void> didTearDown() const = 0;
  virtual std::optional<int64_t> workflowID() const = 0;
};

}  // namespace telvox
