#pragma once

#include <concepts>
#include <memory>
#include <utility>

#include "app/Async/Void.h"
#include "app/Telvox/Common/Event.h"
#include "app/Telvox/Live/ForwardCollection.h"

namespace telvox {

// A read-only collection whose contents change over time. After the producer
// has replaced its contents (on the main queue) it notifies didChange; the
// consumer reads the collection again. Producers are reference types held by
// shared_ptr; didChange returns the same event object every time.
template <typename Q>
concept LiveQuery = ForwardCollection<Q> && requires(const Q& q) {
  { q.didChange() } -> std::convertible_to<std::shared_ptr<Event<Void>>>;
};

// For owners that prefer a callback to subscribing to didChange.
class LiveQueryDelegate {
 public:
  virtual ~LiveQueryDelegate() = default;
  virtual void liveQueryDidChange() = 0;
};

namespace live_detail {

// The erased and mapped views keep their underlying query alive; a query
// given by value (a handle such as AnyLiveQuery) is copied in.
template <typename Q>
std::shared_ptr<Q> share(std::shared_ptr<Q> query) {
  return query;
}
template <typename Q>
std::shared_ptr<Q> share(Q query) {
  return std::make_shared<Q>(std::move(query));
}

template <typename H>
struct HeldType {
  using type = std::remove_cvref_t<H>;
};
template <typename Q>
struct HeldType<std::shared_ptr<Q>> {
  using type = Q;
};

}  // namespace live_detail

// The query type behind a shared_ptr<Q> or a Q.
template <typename H>
using HeldQuery = typename live_detail::HeldType<std::remove_cvref_t<H>>::type;

}  // namespace telvox
