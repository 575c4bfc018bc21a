#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>

// A type-erased hashable value: equal only to a value of the same type that
// compares equal.
class AnyHashable {
 public:
  template <class T>
  explicit AnyHashable(T value) : box_(std::make_shared<Box<T>>(std::move(value))) {}

  bool operator==(const AnyHashable& other) const { return box_->equals(*other.box_); }
  size_t hash() const { return box_->hash(); }

 private:
  struct BoxBase {
    virtual ~BoxBase() = default;
    virtual std::type_index type() const = 0;
    virtual bool equals(const BoxBase& other) const = 0;
    virtual size_t hash() const = 0;
  };
  template <class T>
  struct Box final : BoxBase {
    explicit Box(T v) : value(std::move(v)) {}
    std::type_index type() const override { return typeid(T); }
    bool equals(const BoxBase& other) const override {
      return other.type() == type() && static_cast<const Box&>(other).value == value;
    }
    size_t hash() const override { return std::hash<std::type_index>()(type()) ^ (std::hash<T>()(value) << 1); }
    const T value;
  };
  std::shared_ptr<const BoxBase> box_;
};

template <>
struct std::hash<AnyHashable> {
  size_t operator()(const AnyHashable& value) const { return value.hash(); }
};
