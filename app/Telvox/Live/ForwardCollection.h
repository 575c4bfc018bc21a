#pragma once

#include <concepts>
#include <cstddef>
#include <iterator>
#include <optional>
#include <vector>

namespace telvox {

// The four primitives every live collection provides. Everything else
// (count, emptiness, iteration, distances, offsets) is derived from them by
// walking positions one at a time.
template <typename C>
concept ForwardCollection = requires(const C& c, const typename C::Index& i) {
  typename C::Element;
  typename C::Index;
  { c.startIndex() } -> std::convertible_to<typename C::Index>;
  { c.endIndex() } -> std::convertible_to<typename C::Index>;
  { c[i] } -> std::convertible_to<typename C::Element>;
  { c.indexAfter(i) } -> std::convertible_to<typename C::Index>;
  { i == i } -> std::convertible_to<bool>;
  { i < i } -> std::convertible_to<bool>;
};

// A forward iterator over a collection; elements are read (and converted,
// for mapped views) on every dereference.
template <ForwardCollection C>
class CollectionIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = typename C::Element;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = value_type;

  CollectionIterator() = default;
  CollectionIterator(const C* collection, typename C::Index index)
      : collection_(collection), index_(std::move(index)) {}

  value_type operator*() const { return (*collection_)[*index_]; }
  CollectionIterator& operator++() {
    index_ = collection_->indexAfter(*index_);
    return *this;
  }
  CollectionIterator operator++(int) {
    auto copy = *this;
    ++*this;
    return copy;
  }
  friend bool operator==(const CollectionIterator& a, const CollectionIterator& b) { return *a.index_ == *b.index_; }

  const typename C::Index& index() const { return *index_; }

 private:
  const C* collection_ = nullptr;
  // Index types need not be default-constructible.
  std::optional<typename C::Index> index_;
};

template <ForwardCollection C>
std::size_t distance(const C& c, typename C::Index from, const typename C::Index& to) {
  std::size_t steps = 0;
  while (!(from == to)) {
    from = c.indexAfter(from);
    ++steps;
  }
  return steps;
}

template <ForwardCollection C>
std::size_t count(const C& c) {
  return distance(c, c.startIndex(), c.endIndex());
}

template <ForwardCollection C>
bool isEmpty(const C& c) {
  return c.startIndex() == c.endIndex();
}

// The position |n| steps after |i|; the caller keeps within the collection.
template <ForwardCollection C>
typename C::Index indexOffsetBy(const C& c, typename C::Index i, std::size_t n) {
  while (n-- > 0) i = c.indexAfter(i);
  return i;
}

// The current elements, in order.
template <ForwardCollection C>
std::vector<typename C::Element> elements(const C& c) {
  std::vector<typename C::Element> out;
  const auto end = c.endIndex();
  for (auto i = c.startIndex(); !(i == end); i = c.indexAfter(i)) out.push_back(c[i]);
  return out;
}

// Mix-in giving a collection its derived members and range-for iteration.
template <typename Derived>
class ForwardCollectionOps {
 public:
  std::size_t count() const { return telvox::count(self()); }
  bool isEmpty() const { return telvox::isEmpty(self()); }
  auto elements() const { return telvox::elements(self()); }
  auto begin() const { return CollectionIterator<Derived>(&self(), self().startIndex()); }
  auto end() const { return CollectionIterator<Derived>(&self(), self().endIndex()); }

 private:
  const Derived& self() const { return static_cast<const Derived&>(*this); }
};

}  // namespace telvox
