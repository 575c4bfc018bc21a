#pragma once

// Helpers shared by the promise tests.

#include <any>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>

#include "app/Async/YOXPromise.h"
#include "platform/dispatch/DispatchSync.h"

namespace yox_test {

// The error the promise tests fail with.
inline const Error kBoom("Test", 5);

struct Outcome {
  enum class Kind { Pending, Value, Failure, Cancelled };
  Kind kind = Kind::Pending;
  std::any value;
  std::optional<Error> error;
};

// Waits (bounded, so a broken promise fails the test instead of hanging it)
// for |promise| to settle. Attaches an inline child, so the promise gains an
// interested child.
inline Outcome awaitOutcome(const YOXPromisePtr& promise,
                            std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  struct Shared {
    std::mutex mutex;
    Outcome outcome;
    platform::dispatch::DispatchSemaphore done{0};
    void set(Outcome o) {
      {
        std::lock_guard lock(mutex);
        if (outcome.kind != Outcome::Kind::Pending) return;
        outcome = std::move(o);
      }
      done.signal();
    }
  };
  auto shared = std::make_shared<Shared>();
  promise->withAnyQueueOnSuccessOnFailureOnCancelWithProgress(
      [shared](const std::any& v) {
        shared->set({Outcome::Kind::Value, v, std::nullopt});
        return v;
      },
      [shared](const Error& e) -> std::optional<Error> {
        shared->set({Outcome::Kind::Failure, {}, e});
        return std::nullopt;
      },
      [shared] { shared->set({Outcome::Kind::Cancelled, {}, std::nullopt}); }, nullptr);
  shared->done.wait(limit);
  std::lock_guard lock(shared->mutex);
  return shared->outcome;
}

// A short, stable text for a result, for table-driven expectations:
// 1, true, nil, E(domain,code), [a,b].
inline std::string describe(const std::any& value) {
  if (!value.has_value()) return "nil";
  if (const auto* i = std::any_cast<int>(&value)) return std::to_string(*i);
  if (const auto* b = std::any_cast<bool>(&value)) return *b ? "true" : "false";
  if (const auto* s = std::any_cast<std::string>(&value)) return *s;
  if (const auto* e = YOXErrorFromResult(value)) return "E(" + e->domain() + "," + std::to_string(e->code()) + ")";
  if (const auto* list = std::any_cast<YOXArray>(&value)) {
    std::string text = "[";
    for (size_t i = 0; i < list->size(); ++i) text += (i ? "," : "") + describe((*list)[i]);
    return text + "]";
  }
  return "?";
}

inline std::string describe(const Outcome& outcome) {
  switch (outcome.kind) {
    case Outcome::Kind::Pending: return "pending";
    case Outcome::Kind::Cancelled: return "cancelled";
    case Outcome::Kind::Value: return describe(outcome.value);
    case Outcome::Kind::Failure: {
      std::string text = describe(std::any(*outcome.error));
      if (const auto* results = outcome.error->userInfoValue<YOXArray>(kYOXPromiseResultsKey)) {
        text += " results=" + describe(std::any(*results));
      }
      return text;
    }
  }
  return "?";
}

}  // namespace yox_test
