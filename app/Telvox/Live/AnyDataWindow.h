#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "app/Telvox/Live/AnyLiveIndex.h"
#include "app/Telvox/Live/DataWindow.h"
#include "app/Telvox/Live/LiveProgrammingError.h"
#include "app/Telvox/Live/MapLiveQuery.h"

namespace telvox {

namespace live_detail {

template <typename Element>
class AbstractDataWindow {
 public:
  virtual ~AbstractDataWindow() = default;
  virtual AnyLiveIndex startIndex() const { stopOnProgrammingError("abstract method."); }
  virtual AnyLiveIndex endIndex() const { stopOnProgrammingError("abstract method."); }
  virtual Element at(const AnyLiveIndex&) const { stopOnProgrammingError("abstract method."); }
  virtual AnyLiveIndex indexAfter(const AnyLiveIndex&) const { stopOnProgrammingError("abstract method."); }
  virtual std::shared_ptr<Event<Void>> didChange() const { stopOnProgrammingError("abstract method."); }
  virtual int64_t allItemsCount() const { stopOnProgrammingError("abstract method."); }
  virtual void loadMore(int64_t) const { stopOnProgrammingError("abstract method."); }
};

template <typename Element, DataWindow W>
class AnyDataWindowBase final : public AbstractDataWindow<Element> {
 public:
  using Index = typename W::Index;
  using Converter = std::function<Element(const typename W::Element&)>;

  AnyDataWindowBase(std::shared_ptr<W> window, Converter converter)
      : window_(std::move(window)), converter_(std::move(converter)) {}

  AnyLiveIndex startIndex() const override { return AnyLiveIndex(Index(window_->startIndex())); }
  AnyLiveIndex endIndex() const override { return AnyLiveIndex(Index(window_->endIndex())); }
  // Converted on every read, never cached.
  Element at(const AnyLiveIndex& i) const override { return converter_((*window_)[i.unwrap<Index>()]); }
  AnyLiveIndex indexAfter(const AnyLiveIndex& i) const override {
    return AnyLiveIndex(Index(window_->indexAfter(i.unwrap<Index>())));
  }
  std::shared_ptr<Event<Void>> didChange() const override { return window_->didChange(); }
  int64_t allItemsCount() const override { return window_->allItemsCount(); }
  void loadMore(int64_t count) const override { window_->loadMore(count); }

 private:
  const std::shared_ptr<W> window_;
  const Converter converter_;
};

}  // namespace live_detail

// A data window with its concrete type hidden, converting the window's
// elements to Element on every read. Copies share the wrapped window, which
// they keep alive. count() walks the elements currently held;
// allItemsCount() is the size of the whole result.
template <typename Element_>
class AnyDataWindow : public LiveQueryOps<AnyDataWindow<Element_>> {
 public:
  using Element = Element_;
  using Index = AnyLiveIndex;

  template <typename H, typename F>
    requires(DataWindow<HeldQuery<H>> &&
             std::is_invocable_r_v<Element, F&, const typename HeldQuery<H>::Element&>)
  AnyDataWindow(H window, F converter)
      : base_(std::make_shared<live_detail::AnyDataWindowBase<Element, HeldQuery<H>>>(
            live_detail::share(std::move(window)), std::move(converter))) {}

  // For a window that already has the wanted element type.
  template <typename H>
    requires(!std::same_as<std::remove_cvref_t<H>, AnyDataWindow> && DataWindow<HeldQuery<H>> &&
             std::same_as<typename HeldQuery<H>::Element, Element>)
  explicit AnyDataWindow(H window)
      : AnyDataWindow(std::move(window), [](const Element& element) { return element; }) {}

  AnyLiveIndex startIndex() const { return base_->startIndex(); }
  AnyLiveIndex endIndex() const { return base_->endIndex(); }
  Element operator[](const AnyLiveIndex& i) const { return base_->at(i); }
  AnyLiveIndex indexAfter(const AnyLiveIndex& i) const { return base_->indexAfter(i); }
  std::shared_ptr<Event<Void>> didChange() const { return base_->didChange(); }
  int64_t allItemsCount() const { return base_->allItemsCount(); }
  // Asks the wrapped window to grow by |count| items.
  void loadMore(int64_t count) const { base_->loadMore(count); }

 private:
  std::shared_ptr<const live_detail::AbstractDataWindow<Element>> base_;
};

}  // namespace telvox
