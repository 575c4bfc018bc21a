#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

// Which values an observation is handed, and whether it hears the current
// value at once. Combine with |.
struct KeyValueObservingOptions {
  static constexpr uint32_t New = 1u << 0;
  static constexpr uint32_t Old = 1u << 1;
  static constexpr uint32_t Initial = 1u << 2;
};

// One change of an observed property. A value that was not asked for (see
// the options) stays empty; the initial notification has no old value.
struct KeyValueChange {
  std::string key;
  std::any oldValue;
  std::any newValue;
  bool isInitial = false;

  template <typename T>
  T oldAs() const { return std::any_cast<T>(oldValue); }
  template <typename T>
  T newAs() const { return std::any_cast<T>(newValue); }
};

using KeyValueObserver = std::function<void(const KeyValueChange& change)>;

// The token of one observation. invalidate() stops it; calling it again, or
// after the observed object is gone, does nothing. Dropping the last
// reference invalidates too.
class KeyValueObservation {
 public:
  ~KeyValueObservation();
  KeyValueObservation(const KeyValueObservation&) = delete;
  KeyValueObservation& operator=(const KeyValueObservation&) = delete;

  void invalidate();
  bool isValid() const;
  const std::string& key() const { return key_; }

 private:
  friend class KeyValueObservable;
  struct Registry;
  KeyValueObservation(std::weak_ptr<Registry> registry, uint64_t id, std::string key)
      : registry_(std::move(registry)), id_(id), key_(std::move(key)) {}

  std::weak_ptr<Registry> registry_;
  uint64_t id_;
  std::string key_;
};

using KeyValueObservationToken = std::shared_ptr<KeyValueObservation>;

// Mixin for classes whose named properties can be observed. Setters call
// didChangeValue after storing the new value; valueForKey answers the
// current value of every observable key (empty for a key the class does not
// have). Copies start without observers.
class KeyValueObservable {
 public:
  KeyValueObservable();
  KeyValueObservable(const KeyValueObservable&);
  KeyValueObservable& operator=(const KeyValueObservable&);
  virtual ~KeyValueObservable();

  // The current value of |key|, or an empty value for a key this class does
  // not publish.
  virtual std::any valueForKey(const std::string& key) const = 0;

  // Observing a key the class does not publish is refused with a warning and
  // answers an already invalid token.
  KeyValueObservationToken addObserver(const std::string& key, uint32_t options, KeyValueObserver observer);
  size_t observerCount(const std::string& key) const;

 protected:
  // Delivers a change of |key| to its observers, in the order they were
  // added. Observers added or removed while it runs take effect afterwards.
  void didChangeValue(const std::string& key, const std::any& oldValue, const std::any& newValue);

 private:
  std::shared_ptr<KeyValueObservation::Registry> registry_;
};

// observe(scrollView, "contentOffset", New | Old, ...): the usual spelling.
inline KeyValueObservationToken observe(KeyValueObservable& object, const std::string& key, uint32_t options,
                                        KeyValueObserver observer) {
  return object.addObserver(key, options, std::move(observer));
}

}  // namespace platform::ui
