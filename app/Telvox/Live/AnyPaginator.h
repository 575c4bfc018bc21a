#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "app/Telvox/Live/LiveProgrammingError.h"
#include "app/Telvox/Live/Paginator.h"

namespace telvox {

namespace paginator_detail {

// Unlike the live collections, the paginator erasure stops with "abstract
// method" (no full stop).
template <typename Item>
class AbstractPaginator {
 public:
  virtual ~AbstractPaginator() = default;
  virtual std::shared_ptr<PaginatorDelegate> delegate() const { abstractMethod(); }
  virtual void setDelegate(const std::shared_ptr<PaginatorDelegate>&) { abstractMethod(); }
  virtual PaginatorState state() const { abstractMethod(); }
  virtual std::optional<PaginatorContent<Item>> content() const { abstractMethod(); }
  virtual Promise<Void> reset(int64_t) { abstractMethod(); }
  virtual Promise<Void> expand(int64_t) { abstractMethod(); }
  virtual bool canExpand() const { abstractMethod(); }

 private:
  [[noreturn]] static void abstractMethod() { live_detail::stopOnProgrammingError("abstract method"); }
};

template <typename Item, Paginator P>
class AnyPaginatorBase final : public AbstractPaginator<Item> {
 public:
  explicit AnyPaginatorBase(std::shared_ptr<P> paginator) : paginator_(std::move(paginator)) {}

  std::shared_ptr<PaginatorDelegate> delegate() const override { return paginator_->delegate(); }
  void setDelegate(const std::shared_ptr<PaginatorDelegate>& delegate) override { paginator_->setDelegate(delegate); }
  PaginatorState state() const override { return paginator_->state(); }
  std::optional<PaginatorContent<Item>> content() const override { return paginator_->content(); }
  Promise<Void> reset(int64_t contentSize) override { return paginator_->reset(contentSize); }
  Promise<Void> expand(int64_t count) override { return paginator_->expand(count); }
  bool canExpand() const override { return paginator_->canExpand(); }

 private:
  const std::shared_ptr<P> paginator_;
};

}  // namespace paginator_detail

// The paginator that list screens and data sources hold: forwards every
// member to the wrapped paginator, which it keeps alive, and adds nothing.
// Copies share the wrapped paginator.
template <typename Item_>
class AnyPaginator {
 public:
  using Item = Item_;

  template <Paginator P>
    requires std::same_as<typename P::Item, Item>
  explicit AnyPaginator(std::shared_ptr<P> paginator)
      : base_(std::make_shared<paginator_detail::AnyPaginatorBase<Item, P>>(std::move(paginator))) {}

  std::shared_ptr<PaginatorDelegate> delegate() const { return base_->delegate(); }
  // The wrapped paginator holds |delegate| weakly.
  void setDelegate(const std::shared_ptr<PaginatorDelegate>& delegate) const { base_->setDelegate(delegate); }
  PaginatorState state() const { return base_->state(); }
  // Nothing until the first load has built it.
  std::optional<PaginatorContent<Item>> content() const { return base_->content(); }
  Promise<Void> reset(int64_t contentSize) const { return base_->reset(contentSize); }
  Promise<Void> expand(int64_t count) const { return base_->expand(count); }
  bool canExpand() const { return base_->canExpand(); }

 private:
  std::shared_ptr<paginator_detail::AbstractPaginator<Item>> base_;
};

}  // namespace telvox
