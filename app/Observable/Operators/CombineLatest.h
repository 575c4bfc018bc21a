#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "app/Observable/Observable.h"
#include "app/Observable/Operators/LatestSlots.h"
#include "app/Observable/Operators/OperatorSupport.h"

namespace vantrel {

// (latest A, latest B) on every value of either source, once both have sent.
template <typename A, typename B>
using CombineLatest2 = LatestSlots<std::pair<A, B>, false, A, B>;
template <typename A, typename B>
using CombineLatest2Sink = typename CombineLatest2<A, B>::SinkType;

// The same for three sources.
template <typename A, typename B, typename C>
using CombineLatest3 = LatestSlots<std::tuple<A, B, C>, false, A, B, C>;
template <typename A, typename B, typename C>
using CombineLatest3Sink = typename CombineLatest3<A, B, C>::SinkType;

template <ObservableClass SA, ObservableClass SB, typename A = ObservableValue<SA>, typename B = ObservableValue<SB>>
ObservablePtr<std::pair<A, B>> combineLatest(const std::shared_ptr<SA>& first, const std::shared_ptr<SB>& second) {
  return std::make_shared<CombineLatest2<A, B>>(first, second);
}

template <ObservableClass SA, ObservableClass SB, ObservableClass SC, typename A = ObservableValue<SA>,
          typename B = ObservableValue<SB>, typename C = ObservableValue<SC>>
ObservablePtr<std::tuple<A, B, C>> combineLatest(const std::shared_ptr<SA>& first, const std::shared_ptr<SB>& second,
                                                 const std::shared_ptr<SC>& third) {
  return std::make_shared<CombineLatest3<A, B, C>>(first, second, third);
}

// The latest value of every source, in source order, once each has sent.
template <typename T>
class CombineLatestManySink final : public Observer<T> {
 public:
  CombineLatestManySink(ValueCallback<std::vector<T>> valueDidChange, size_t expectedValues)
      : valueDidChange_(std::move(valueDidChange)), latestValues_(expectedValues) {}

  // Values of source 0.
  void send(const T& value) override { receive(value, 0); }

  void receive(const T& value, size_t index) {
    std::optional<std::vector<T>> out;
    {
      std::lock_guard lock(mutex_);
      auto& slot = latestValues_[index];
      if (!slot) ++filled_;
      slot = value;
      if (filled_ == latestValues_.size()) {
        out.emplace();
        out->reserve(filled_);
        for (const auto& latest : latestValues_) out->push_back(*latest);
      }
    }
    if (out) valueDidChange_(*out);
  }

 private:
  const ValueCallback<std::vector<T>> valueDidChange_;
  std::mutex mutex_;
  std::vector<std::optional<T>> latestValues_;
  size_t filled_ = 0;
};

template <typename T>
class CombineLatestMany final : public Observable<std::vector<T>> {
 public:
  using Observable<std::vector<T>>::subscribe;

  explicit CombineLatestMany(std::vector<ObservablePtr<T>> sources) : sources_(std::move(sources)) {}

  ObservationTokenPtr subscribe(ValueCallback<std::vector<T>> valueDidChange) override {
    const size_t n = sources_.size();
    auto sink = std::make_shared<CombineLatestManySink<T>>(std::move(valueDidChange), n);
    if (n == 0) return CancellableToken::make();
    if (n == 1) return subscribeSink<T>(sources_[0], sink);
    std::vector<ObservationTokenPtr> tokens;
    tokens.reserve(n);
    tokens.push_back(subscribeSink<T>(sources_[0], sink));
    for (size_t i = 1; i < n; ++i) {
      tokens.push_back(sources_[i]->subscribe(ValueCallback<T>([sink, i](const T& v) { sink->receive(v, i); })));
    }
    return ObservationTokens::make(std::move(tokens));
  }

 private:
  const std::vector<ObservablePtr<T>> sources_;
};

template <typename T>
ObservablePtr<std::vector<T>> combineLatestMany(std::vector<ObservablePtr<T>> sources) {
  return std::make_shared<CombineLatestMany<T>>(std::move(sources));
}

}  // namespace vantrel
