#pragma once

#include <memory>
#include <typeinfo>
#include <utility>

#include "app/Telvox/Live/LiveProgrammingError.h"

namespace telvox {

class AnyLiveIndex;

// A position of some live query, with its concrete type hidden.
class AnyLiveIndexProtocol {
 public:
  virtual ~AnyLiveIndexProtocol() = default;
  virtual bool isEqual(const AnyLiveIndex& other) const = 0;
  virtual bool isLess(const AnyLiveIndex& other) const = 0;
  virtual const std::type_info& indexType() const = 0;
};

namespace live_detail {

[[noreturn]] void stopOnIndexTypeMismatch(const std::type_info& boxed, const std::type_info& wanted);

template <typename I>
class IndexBase;

}  // namespace live_detail

// The type-erased position of AnyLiveQuery and AnyDataWindow. Copies share
// one immutable box. Positions of different index types never compare: doing
// so is a programming error and stops the process.
class AnyLiveIndex {
 public:
  template <typename I>
  explicit AnyLiveIndex(I index);

  // The boxed position as I; stops the process when it is another type.
  template <typename I>
  const I& unwrap() const;

  const std::shared_ptr<const AnyLiveIndexProtocol>& base() const { return base_; }

  friend bool operator==(const AnyLiveIndex& a, const AnyLiveIndex& b) { return a.base_->isEqual(b); }
  friend bool operator!=(const AnyLiveIndex& a, const AnyLiveIndex& b) { return !(a == b); }
  friend bool operator<(const AnyLiveIndex& a, const AnyLiveIndex& b) { return a.base_->isLess(b); }
  // The other orderings go through isLess as well.
  friend bool operator<=(const AnyLiveIndex& a, const AnyLiveIndex& b) { return !(b < a); }
  friend bool operator>(const AnyLiveIndex& a, const AnyLiveIndex& b) { return b < a; }
  friend bool operator>=(const AnyLiveIndex& a, const AnyLiveIndex& b) { return !(a < b); }

 private:
  std::shared_ptr<const AnyLiveIndexProtocol> base_;
};

namespace live_detail {

template <typename I>
class IndexBase final : public AnyLiveIndexProtocol {
 public:
  explicit IndexBase(I index) : index_(std::move(index)) {}

  const I& index() const { return index_; }

  bool isEqual(const AnyLiveIndex& other) const override { return index_ == other.unwrap<I>(); }
  bool isLess(const AnyLiveIndex& other) const override { return index_ < other.unwrap<I>(); }
  const std::type_info& indexType() const override { return typeid(I); }

 private:
  const I index_;
};

}  // namespace live_detail

template <typename I>
AnyLiveIndex::AnyLiveIndex(I index) : base_(std::make_shared<live_detail::IndexBase<I>>(std::move(index))) {}

template <typename I>
const I& AnyLiveIndex::unwrap() const {
  const auto* box = dynamic_cast<const live_detail::IndexBase<I>*>(base_.get());
  if (!box) live_detail::stopOnIndexTypeMismatch(base_->indexType(), typeid(I));
  return box->index();
}

}  // namespace telvox
