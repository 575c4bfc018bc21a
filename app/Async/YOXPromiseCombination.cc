// Combination of several promises into one, and sequences of callbacks.

#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "app/Async/YOXPromise.h"
#include "app/Logging/OIVErrorHandler.h"

using platform::dispatch::DispatchQueue;
using platform::dispatch::QoS;

namespace {

using MultiMode = YOXPromise::MultiMode;

// Shared by the callbacks of one combination. Promises are held weakly: the
// callbacks live inside the inputs' child lists, so strong references would
// keep every input and the combined promise alive forever.
struct Combination {
  MultiMode mode = MultiMode::All;
  size_t expected = 0;
  std::vector<const YOXPromise*> order;  // inputs in input order, duplicates kept
  std::vector<std::weak_ptr<YOXPromise>> inputs;
  std::weak_ptr<YOXPromise> combined;

  std::mutex mutex;
  std::unordered_map<const YOXPromise*, std::any> outcomes;
  bool done = false;

  void cancelInputs() const {
    for (const auto& weakInput : inputs) {
      if (auto input = weakInput.lock()) input->cancel();
    }
  }

  void stop() {
    std::lock_guard lock(mutex);
    done = true;
    outcomes.clear();
  }

  // Records one input's outcome and settles the combined promise once the
  // mode says so.
  void record(const YOXPromise* input, const std::any& value, const Error* error) {
    std::optional<std::any> resolution;
    std::optional<Error> rejection;
    {
      std::lock_guard lock(mutex);
      if (done) return;
      std::any outcome = error ? std::any(*error) : (value.has_value() ? value : std::any(true));
      outcomes[input] = outcome;
      if (outcomes.size() == expected) {
        done = true;
        YOXArray results;
        results.reserve(order.size());
        for (const YOXPromise* member : order) results.push_back(outcomes[member]);
        const Error* firstError = nullptr;
        size_t errorCount = 0;
        for (const auto& result : results) {
          if (const Error* e = YOXErrorFromResult(result)) {
            ++errorCount;
            if (!firstError) firstError = e;
          }
        }
        const bool allFailed = errorCount == results.size();
        if (firstError && ((!allFailed && mode == MultiMode::All) || (allFailed && mode != MultiMode::AllIgnoreErrors))) {
          rejection = Error(firstError->domain(), firstError->code(), firstError->userInfo())
                          .addingUserInfo(kYOXPromiseResultsKey, results);
        } else {
          resolution = mode == MultiMode::AnyIgnoreErrors ? outcome : std::any(std::move(results));
        }
      } else if (error) {
        if (mode == MultiMode::Any) {
          done = true;
          rejection = *error;
        }
      } else if (mode == MultiMode::Any || mode == MultiMode::AnyIgnoreErrors) {
        done = true;
        resolution = outcome;
      }
      if (done) outcomes.clear();
    }
    auto promise = combined.lock();
    if (!promise) return;
    if (rejection) promise->reject(std::move(rejection));
    if (resolution) promise->resolve(std::move(*resolution));
  }
};

}  // namespace

YOXPromisePtr YOXPromise::all(const std::vector<YOXPromisePtr>& promises) { return multi(promises, MultiMode::All); }

YOXPromisePtr YOXPromise::allIgnoreErrors(const std::vector<YOXPromisePtr>& promises) {
  return multi(promises, MultiMode::AllIgnoreErrors);
}

YOXPromisePtr YOXPromise::any(const std::vector<YOXPromisePtr>& promises) { return multi(promises, MultiMode::Any); }

YOXPromisePtr YOXPromise::anyIgnoreErrors(const std::vector<YOXPromisePtr>& promises) {
  return multi(promises, MultiMode::AnyIgnoreErrors);
}

YOXPromisePtr YOXPromise::multi(const std::vector<YOXPromisePtr>& promises, MultiMode mode) {
  if (promises.empty()) return completedPromiseWithResult(YOXArray{});
  for (const auto& promise : promises) {
    if (!promise) {
      OIV_REPORT_ERROR("YOXPromise: cannot combine a list holding a null promise");
      return nullptr;
    }
  }

  auto combined = create();
  auto state = std::make_shared<Combination>();
  state->mode = mode;
  state->combined = combined;
  std::unordered_set<const YOXPromise*> distinct;
  for (const auto& promise : promises) {
    distinct.insert(promise.get());
    state->order.push_back(promise.get());
    state->inputs.push_back(promise);
  }
  state->expected = distinct.size();

  const auto queue = DispatchQueue::global(QoS::Default);
  for (const auto& promise : promises) {
    const YOXPromise* input = promise.get();
    promise->withQueueOnSuccessOnFailureOnCancel(
        queue,
        [state, input](const std::any& value) {
          state->record(input, value, nullptr);
          return value;
        },
        [state, input](const Error& error) -> std::optional<Error> {
          state->record(input, {}, &error);
          return error;
        },
        [state] {
          if (auto promise = state->combined.lock()) promise->cancel();
          state->cancelInputs();
          state->stop();
        });
  }
  // Every input, not only the first: an input that already settled would
  // otherwise stop the cancellation from reaching the others.
  combined->withQueueOnCancel(queue, [state] {
    state->cancelInputs();
    state->stop();
  });
  return combined;
}

YOXPromisePtr YOXPromise::sequenceWithQueue(const QueuePtr& queue, std::any initial,
                                            const std::vector<YOXSuccessBlock>& successBlocks) {
  if (!queue) {
    OIV_REPORT_ERROR("YOXPromise: a sequence needs a queue to run its callbacks on");
    return nullptr;
  }
  auto promise = completedPromiseWithResult(std::move(initial));
  for (const auto& block : successBlocks) promise = promise->withQueueOnSuccess(queue, block);
  return promise;
}

YOXPromisePtr YOXPromise::sequenceWithQueue(const QueuePtr& queue, const std::vector<YOXSuccessBlock>& successBlocks) {
  return sequenceWithQueue(queue, std::any(), successBlocks);
}

YOXPromisePtr YOXPromise::mainQueueSequenceWithSuccessBlocks(const std::vector<YOXSuccessBlock>& successBlocks) {
  return sequenceWithQueue(DispatchQueue::main(), successBlocks);
}

YOXPromisePtr YOXPromise::globalQueueSequenceWithSuccessBlocks(const std::vector<YOXSuccessBlock>& successBlocks) {
  return sequenceWithQueue(DispatchQueue::global(QoS::Default), successBlocks);
}
