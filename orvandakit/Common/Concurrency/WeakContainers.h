#pragma once

// Containers that hold objects without keeping them alive: observers, tokens
// and per-participant streams. None of them has a lock; a
// WeakValueDictionary read may remove an entry, so shared use needs reads and
// writes alike to be serialized.

#include <compare>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <ranges>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/Concurrency/QueueLabel.h"

// One object, held weakly. Identity is the wrapper's own.
template <class T>
class WeakWrapper {
 public:
  explicit WeakWrapper(const std::shared_ptr<T>& value = nullptr) : value_(value) {}
  // The object while it lives, null afterwards.
  std::shared_ptr<T> value() const { return value_.lock(); }
  void setValue(const std::shared_ptr<T>& value) { value_ = value; }

 private:
  std::weak_ptr<T> value_;
};

// A weak wrapper that equals and hashes by a random id drawn at creation, so
// it stays a stable set or map key after its object is gone.
template <class T>
class HashableWeakWrapper {
 public:
  explicit HashableWeakWrapper(const std::shared_ptr<T>& value = nullptr) : value_(value), id_(vantrel::newUUIDString()) {}
  std::shared_ptr<T> value() const { return value_.lock(); }
  void setValue(const std::shared_ptr<T>& value) { value_ = value; }
  const std::string& id() const { return id_; }

  bool operator==(const HashableWeakWrapper& other) const { return id_ == other.id_; }

 private:
  std::weak_ptr<T> value_;
  const std::string id_;
};

template <class T>
struct std::hash<HashableWeakWrapper<T>> {
  size_t operator()(const HashableWeakWrapper<T>& wrapper) const { return std::hash<std::string>()(wrapper.id()); }
};

// An ordered collection of weakly held objects. An element reads as null once
// its object is released; such elements stay (and count) until removed.
// Inserting a null element stores nothing.
template <class T>
class WeakArray {
 public:
  using Element = std::shared_ptr<T>;

  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Element;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Element;

    const_iterator() = default;
    const_iterator(const WeakArray* array, size_t position) : array_(array), position_(position) {}
    Element operator*() const { return (*array_)[position_]; }
    const_iterator& operator++() { ++position_; return *this; }
    const_iterator operator++(int) { auto copy = *this; ++position_; return copy; }
    const_iterator& operator--() { --position_; return *this; }
    const_iterator operator--(int) { auto copy = *this; --position_; return copy; }
    const_iterator& operator+=(difference_type n) { position_ += n; return *this; }
    const_iterator& operator-=(difference_type n) { position_ -= n; return *this; }
    const_iterator operator+(difference_type n) const { return {array_, position_ + n}; }
    const_iterator operator-(difference_type n) const { return {array_, position_ - n}; }
    friend const_iterator operator+(difference_type n, const const_iterator& it) { return it + n; }
    Element operator[](difference_type n) const { return (*array_)[position_ + n]; }
    auto operator<=>(const const_iterator& other) const { return position_ <=> other.position_; }
    difference_type operator-(const const_iterator& other) const {
      return static_cast<difference_type>(position_) - static_cast<difference_type>(other.position_);
    }
    bool operator==(const const_iterator& other) const { return position_ == other.position_; }
    size_t position() const { return position_; }

   private:
    const WeakArray* array_ = nullptr;
    size_t position_ = 0;
  };

  WeakArray() = default;
  WeakArray(std::initializer_list<Element> objects) { append(objects); }
  template <std::ranges::range Range>
  explicit WeakArray(const Range& objects) { append(objects); }

  size_t size() const { return weakWrappers_.size(); }
  bool empty() const { return weakWrappers_.empty(); }
  // |position| must be below size().
  Element operator[](size_t position) const { return weakWrappers_[position]->value(); }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  // Replaces positions [first, last) by the non-null objects of |objects|,
  // each in a new wrapper, in order. Every insertion goes through here.
  template <std::ranges::range Range>
  void replaceSubrange(size_t first, size_t last, const Range& objects) {
    std::vector<std::shared_ptr<WeakWrapper<T>>> wrappers;
    for (const auto& object : objects) {
      if (object) wrappers.push_back(std::make_shared<WeakWrapper<T>>(object));
    }
    auto begin = weakWrappers_.begin();
    weakWrappers_.erase(begin + first, begin + last);
    weakWrappers_.insert(weakWrappers_.begin() + first, wrappers.begin(), wrappers.end());
  }
  void replaceSubrange(size_t first, size_t last, std::initializer_list<Element> objects) {
    replaceSubrange<std::initializer_list<Element>>(first, last, objects);
  }

  void append(const Element& object) { insert(object, size()); }
  template <std::ranges::range Range>
  void append(const Range& objects) { replaceSubrange(size(), size(), objects); }
  void append(std::initializer_list<Element> objects) { replaceSubrange(size(), size(), objects); }
  void insert(const Element& object, size_t position) { replaceSubrange(position, position, {object}); }
  void replace(size_t position, const Element& object) { replaceSubrange(position, position + 1, {object}); }
  void remove(size_t position) { weakWrappers_.erase(weakWrappers_.begin() + position); }
  void removeAll() { weakWrappers_.clear(); }
  template <class Pred>
  void removeAll(Pred shouldRemove) {
    std::erase_if(weakWrappers_, [&](const auto& wrapper) { return shouldRemove(wrapper->value()); });
  }

  // The objects still alive, in order.
  std::vector<Element> liveObjects() const {
    std::vector<Element> live;
    for (const auto& wrapper : weakWrappers_) {
      if (auto object = wrapper->value()) live.push_back(std::move(object));
    }
    return live;
  }
  const std::vector<std::shared_ptr<WeakWrapper<T>>>& weakWrappers() const { return weakWrappers_; }

 private:
  std::vector<std::shared_ptr<WeakWrapper<T>>> weakWrappers_;
};

// A map whose values are held weakly. Reading a released entry removes it.
template <class Key, class Value, class Hash = std::hash<Key>>
class WeakValueDictionary {
 public:
  // Null when nothing is stored or the object is gone (the entry goes too).
  std::shared_ptr<Value> get(const Key& key) {
    auto it = dictionary_.find(key);
    if (it == dictionary_.end()) return nullptr;
    if (auto value = it->second->value()) return value;
    dictionary_.erase(it);
    return nullptr;
  }
  // Stores a new wrapper for |value|; null removes the entry.
  void set(const Key& key, const std::shared_ptr<Value>& value) {
    if (!value) {
      dictionary_.erase(key);
      return;
    }
    dictionary_[key] = std::make_shared<WeakWrapper<Value>>(value);
  }
  // Entries whose object is alive; removes nothing.
  size_t liveCount() const {
    size_t count = 0;
    for (const auto& [key, wrapper] : dictionary_) {
      if (wrapper->value()) ++count;
    }
    return count;
  }
  const std::unordered_map<Key, std::shared_ptr<WeakWrapper<Value>>, Hash>& dictionary() const { return dictionary_; }

 private:
  std::unordered_map<Key, std::shared_ptr<WeakWrapper<Value>>, Hash> dictionary_;
};
