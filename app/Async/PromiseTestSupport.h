#pragma once

// Helpers shared by the typed promise tests.

#include <optional>

#include "app/Async/Promise.h"
#include "platform/dispatch/MainRunLoop.h"

namespace promise_test {

// Runs the main queue until |promise| leaves the pending state (bounded in
// real time, so a broken promise fails the test instead of hanging it).
template <typename T>
PromiseState settle(const Promise<T>& promise) {
  platform::dispatch::MainRunLoop::runUntil([&] { return !promise.isPending(); });
  return promise.state();
}

template <typename T>
std::optional<T> valueOf(const Promise<T>& promise) {
  settle(promise);
  auto result = promise.result();
  if (!result || !result->isSuccess()) return std::nullopt;
  return result->value();
}

template <typename T>
std::optional<Error> errorOf(const Promise<T>& promise) {
  settle(promise);
  auto result = promise.result();
  if (!result || !result->isFailure()) return std::nullopt;
  return result->error();
}

}  // namespace promise_test
