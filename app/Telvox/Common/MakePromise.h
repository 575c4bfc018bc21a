#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "app/Async/Promise.h"
#include "platform/dispatch/DispatchQueue.h"

namespace telvox {

// Asynchronous work: runs as an independent job, off the caller's queue, and
// may block while it waits for other work. Returns a value or throws.
template <typename T>
using AsyncWork = std::function<T()>;

// Returns at once a pending promise, and starts a job (on the shared worker
// pool, default priority) that runs |work| once and resolves the promise with
// its value (Void for work returning nothing) or rejects it with what it
// threw.
template <typename F>
requires std::is_invocable_v<F&>
auto makePromise(F work) -> Promise<promise_detail::ValueOf<std::invoke_result_t<F&>>> {
  using T = promise_detail::ValueOf<std::invoke_result_t<F&>>;
  Promise<T> promise;
  platform::dispatch::DispatchQueue::global(platform::dispatch::QoS::Default)
      ->async([promise, work = std::move(work)]() mutable {
        try {
          promise.resolve(T(promise_detail::valueFromBody(work)));
        } catch (...) {
          promise.reject(errorFromException(std::current_exception()));
        }
      });
  return promise;
}

}  // namespace telvox
