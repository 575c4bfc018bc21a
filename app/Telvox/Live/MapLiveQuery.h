#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "app/Telvox/Live/LiveQuery.h"

namespace telvox {

template <typename Element, LiveQuery Q>
class MapLiveQuery;

// Members shared by the handle types of live collections (erased queries,
// erased windows, mapped views): the derived collection operations and
// map().
template <typename Derived>
class LiveQueryOps : public ForwardCollectionOps<Derived> {
 public:
  // A view converting each element with |transform| on every read.
  template <typename F>
  auto map(F transform) const {
    using T = std::invoke_result_t<F&, const typename Derived::Element&>;
    return MapLiveQuery<T, Derived>(static_cast<const Derived&>(*this), std::move(transform));
  }
};

// A view of |Q| whose elements are converted on every access; positions and
// didChange are the underlying query's.
template <typename Element_, LiveQuery Q>
class MapLiveQuery : public LiveQueryOps<MapLiveQuery<Element_, Q>> {
 public:
  using Element = Element_;
  using Index = typename Q::Index;
  using Map = std::function<Element(const typename Q::Element&)>;

  MapLiveQuery(std::shared_ptr<Q> query, Map map) : query_(std::move(query)), map_(std::move(map)) {}
  MapLiveQuery(Q query, Map map) : MapLiveQuery(live_detail::share(std::move(query)), std::move(map)) {}

  Index startIndex() const { return query_->startIndex(); }
  Index endIndex() const { return query_->endIndex(); }
  Element operator[](const Index& i) const { return map_((*query_)[i]); }
  Index indexAfter(const Index& i) const { return query_->indexAfter(i); }
  std::shared_ptr<Event<Void>> didChange() const { return query_->didChange(); }

  const std::shared_ptr<Q>& query() const { return query_; }

 private:
  const std::shared_ptr<Q> query_;
  const Map map_;
};

// map() for any live query held by shared_ptr (producers' own classes).
template <LiveQuery Q, typename F>
auto map(std::shared_ptr<Q> query, F transform) {
  using T = std::invoke_result_t<F&, const typename Q::Element&>;
  return MapLiveQuery<T, Q>(std::move(query), std::move(transform));
}

}  // namespace telvox
