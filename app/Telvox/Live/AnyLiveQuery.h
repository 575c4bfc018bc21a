#pragma once

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

#include "app/Telvox/Live/AnyLiveIndex.h"
#include "app/Telvox/Live/LiveProgrammingError.h"
#include "app/Telvox/Live/LiveQuery.h"
#include "app/Telvox/Live/MapLiveQuery.h"

namespace telvox {

namespace live_detail {

template <typename Element>
class AbstractLiveQuery {
 public:
  virtual ~AbstractLiveQuery() = default;
  virtual AnyLiveIndex startIndex() const { stopOnProgrammingError("abstract method."); }
  virtual AnyLiveIndex endIndex() const { stopOnProgrammingError("abstract method."); }
  virtual Element at(const AnyLiveIndex&) const { stopOnProgrammingError("abstract method."); }
  virtual AnyLiveIndex indexAfter(const AnyLiveIndex&) const { stopOnProgrammingError("abstract method."); }
  virtual std::shared_ptr<Event<Void>> didChange() const { stopOnProgrammingError("abstract method."); }
};

template <LiveQuery Q>
class AnyLiveQueryBase final : public AbstractLiveQuery<typename Q::Element> {
 public:
  using Element = typename Q::Element;
  using Index = typename Q::Index;

  explicit AnyLiveQueryBase(std::shared_ptr<Q> liveQuery) : liveQuery_(std::move(liveQuery)) {}

  AnyLiveIndex startIndex() const override { return AnyLiveIndex(Index(liveQuery_->startIndex())); }
  AnyLiveIndex endIndex() const override { return AnyLiveIndex(Index(liveQuery_->endIndex())); }
  Element at(const AnyLiveIndex& i) const override { return (*liveQuery_)[i.unwrap<Index>()]; }
  AnyLiveIndex indexAfter(const AnyLiveIndex& i) const override {
    return AnyLiveIndex(Index(liveQuery_->indexAfter(i.unwrap<Index>())));
  }
  std::shared_ptr<Event<Void>> didChange() const override { return liveQuery_->didChange(); }

 private:
  const std::shared_ptr<Q> liveQuery_;
};

}  // namespace live_detail

// A live query with its concrete type hidden; positions are AnyLiveIndex.
// Copies share the wrapped query, which they keep alive.
template <typename Element_>
class AnyLiveQuery : public LiveQueryOps<AnyLiveQuery<Element_>> {
 public:
  using Element = Element_;
  using Index = AnyLiveIndex;

  // |query| is a shared_ptr to a live query or a live query handle.
  template <typename H>
    requires(!std::same_as<std::remove_cvref_t<H>, AnyLiveQuery> && LiveQuery<HeldQuery<H>> &&
             std::same_as<typename HeldQuery<H>::Element, Element>)
  explicit AnyLiveQuery(H query)
      : base_(std::make_shared<live_detail::AnyLiveQueryBase<HeldQuery<H>>>(live_detail::share(std::move(query)))) {}

  AnyLiveIndex startIndex() const { return base_->startIndex(); }
  AnyLiveIndex endIndex() const { return base_->endIndex(); }
  Element operator[](const AnyLiveIndex& i) const { return base_->at(i); }
  AnyLiveIndex indexAfter(const AnyLiveIndex& i) const { return base_->indexAfter(i); }
  std::shared_ptr<Event<Void>> didChange() const { return base_->didChange(); }

 private:
  std::shared_ptr<const live_detail::AbstractLiveQuery<Element>> base_;
};

}  // namespace telvox
