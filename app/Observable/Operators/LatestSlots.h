#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "app/Observable/Observable.h"
#include "app/Observable/Operators/OperatorSupport.h"

namespace vantrel {

// Shared machinery of combine-latest and zip: one slot per source holding its
// latest value. Once every slot is filled the sink sends Out built from the
// slots; zip (ClearOnEmit) then empties them, combine-latest keeps them.
//
// The sources may send on different threads, so the slots are guarded; the
// downstream callback runs after the lock is left, so it may send into any of
// the sources again.
template <typename Out, bool ClearOnEmit, typename First, typename... Rest>
class LatestSlotsSink final : public Observer<First> {
 public:
  explicit LatestSlotsSink(ValueCallback<Out> valueDidChange) : valueDidChange_(std::move(valueDidChange)) {}

  // Values of the first source.
  void send(const First& value) override { receive<0>(value); }

  template <size_t I, typename V>
  void receive(const V& value) {
    std::optional<Out> out;
    {
      std::lock_guard lock(mutex_);
      std::get<I>(slots_) = value;
      out = takeIfReady(std::index_sequence_for<First, Rest...>());
    }
    if (out) valueDidChange_(*out);
  }

 private:
  template <size_t... I>
  std::optional<Out> takeIfReady(std::index_sequence<I...>) {
    if (!(std::get<I>(slots_).has_value() && ...)) return std::nullopt;
    if constexpr (ClearOnEmit) {
      std::optional<Out> out(std::in_place, std::move(*std::get<I>(slots_))...);
      (std::get<I>(slots_).reset(), ...);
      return out;
    } else {
      return std::optional<Out>(std::in_place, *std::get<I>(slots_)...);
    }
  }

  const ValueCallback<Out> valueDidChange_;
  std::mutex mutex_;
  std::tuple<std::optional<First>, std::optional<Rest>...> slots_;
};

// The node: the sink is subscribed to the first source as an observer and to
// each further source, in order, through a callback that holds it strongly.
template <typename Out, bool ClearOnEmit, typename First, typename... Rest>
class LatestSlots final : public Observable<Out> {
 public:
  using Observable<Out>::subscribe;
  using SinkType = LatestSlotsSink<Out, ClearOnEmit, First, Rest...>;

  LatestSlots(ObservablePtr<First> first, ObservablePtr<Rest>... rest) : sources_(std::move(first), std::move(rest)...) {}

  ObservationTokenPtr subscribe(ValueCallback<Out> valueDidChange) override {
    auto sink = std::make_shared<SinkType>(std::move(valueDidChange));
    std::vector<ObservationTokenPtr> tokens;
    tokens.reserve(1 + sizeof...(Rest));
    tokens.push_back(subscribeSink<First>(std::get<0>(sources_), sink));
    subscribeRest(sink, tokens, std::index_sequence_for<Rest...>());
    return ObservationTokens::make(std::move(tokens));
  }

 private:
  template <size_t... I>
  void subscribeRest(const std::shared_ptr<SinkType>& sink, std::vector<ObservationTokenPtr>& tokens,
                     std::index_sequence<I...>) {
    (tokens.push_back(std::get<I + 1>(sources_)->subscribe(
         ValueCallback<std::tuple_element_t<I, std::tuple<Rest...>>>([sink](const auto& value) {
           sink->template receive<I + 1>(value);
         }))),
     ...);
  }

  const std::tuple<ObservablePtr<First>, ObservablePtr<Rest>...> sources_;
};

}  // namespace vantrel
