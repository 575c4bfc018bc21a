#pragma once

#include <memory>
#include <typeinfo>
#include <utility>

#include "app/Telvox/Live/AnyDataWindow.h"
#include "app/Telvox/Live/AnyLiveIndex.h"
#include "app/Telvox/Live/ForwardCollection.h"

namespace telvox {

namespace paginator_detail {

class PaginatorContentIndex;

[[noreturn]] void stopOnIndexTypeMismatch(const std::type_info& boxed, const std::type_info& wanted);

// A boxed position of a paginator's content.
class PaginatorContentIndex {
 public:
  virtual ~PaginatorContentIndex() = default;
  virtual const std::type_info& indexType() const = 0;
  virtual bool isEqual(const PaginatorContentIndex& other) const = 0;
  virtual bool isLess(const PaginatorContentIndex& other) const = 0;

  // The boxed position as I; stops the process when it is another type.
  template <typename I>
  const I& unwrap() const;
};

template <typename I>
class IndexBase final : public PaginatorContentIndex {
 public:
  explicit IndexBase(I index) : index_(std::move(index)) {}

  const I& index() const { return index_; }
  const std::type_info& indexType() const override { return typeid(I); }
  bool isEqual(const PaginatorContentIndex& other) const override { return index_ == other.unwrap<I>(); }
  bool isLess(const PaginatorContentIndex& other) const override { return index_ < other.unwrap<I>(); }

 private:
  const I index_;
};

template <typename I>
const I& PaginatorContentIndex::unwrap() const {
  const auto* box = dynamic_cast<const IndexBase<I>*>(this);
  if (!box) stopOnIndexTypeMismatch(indexType(), typeid(I));
  return box->index();
}

}  // namespace paginator_detail

// The items a paginator has loaded so far: a read-only forward collection
// over its data window. The same content object stays across resets; its
// items change in place.
template <typename Item>
class PaginatorContent : public ForwardCollectionOps<PaginatorContent<Item>> {
 public:
  using Element = Item;

  class Index {
   public:
    explicit Index(std::shared_ptr<const paginator_detail::PaginatorContentIndex> base) : base_(std::move(base)) {}
    const paginator_detail::PaginatorContentIndex& base() const { return *base_; }

    friend bool operator==(const Index& a, const Index& b) { return a.base_->isEqual(*b.base_); }
    friend bool operator!=(const Index& a, const Index& b) { return !(a == b); }
    friend bool operator<(const Index& a, const Index& b) { return a.base_->isLess(*b.base_); }
    friend bool operator<=(const Index& a, const Index& b) { return !(b < a); }
    friend bool operator>(const Index& a, const Index& b) { return b < a; }
    friend bool operator>=(const Index& a, const Index& b) { return !(a < b); }

   private:
    std::shared_ptr<const paginator_detail::PaginatorContentIndex> base_;
  };

  explicit PaginatorContent(AnyDataWindow<Item> dataWindow) : dataWindow_(std::move(dataWindow)) {}

  const AnyDataWindow<Item>& dataWindow() const { return dataWindow_; }

  Index startIndex() const { return box(dataWindow_.startIndex()); }
  Index endIndex() const { return box(dataWindow_.endIndex()); }
  Item operator[](const Index& i) const { return dataWindow_[i.base().template unwrap<AnyLiveIndex>()]; }
  Index indexAfter(const Index& i) const {
    return box(dataWindow_.indexAfter(i.base().template unwrap<AnyLiveIndex>()));
  }

 private:
  static Index box(AnyLiveIndex index) {
    return Index(std::make_shared<paginator_detail::IndexBase<AnyLiveIndex>>(std::move(index)));
  }

  AnyDataWindow<Item> dataWindow_;
};

}  // namespace telvox
