#include "platform/ui/KeyValueObserving.h"

#include "platform/ui/Diagnostics.h"

namespace platform::ui {

struct KeyValueObservation::Registry {
  struct Entry {
    uint64_t id;
    std::string key;
    uint32_t options;
    std::shared_ptr<KeyValueObserver> observer;
  };
  uint64_t nextId = 1;
  std::vector<Entry> entries;

  bool remove(uint64_t id) {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if (it->id == id) {
        entries.erase(it);
        return true;
      }
    }
    return false;
  }
  bool contains(uint64_t id) const {
    for (const auto& e : entries) {
      if (e.id == id) return true;
    }
    return false;
  }
};

KeyValueObservation::~KeyValueObservation() { invalidate(); }

void KeyValueObservation::invalidate() {
  if (auto registry = registry_.lock()) registry->remove(id_);
  registry_.reset();
}

bool KeyValueObservation::isValid() const {
  auto registry = registry_.lock();
  return registry && registry->contains(id_);
}

KeyValueObservable::KeyValueObservable() : registry_(std::make_shared<KeyValueObservation::Registry>()) {}

KeyValueObservable::KeyValueObservable(const KeyValueObservable&) : KeyValueObservable() {}

KeyValueObservable& KeyValueObservable::operator=(const KeyValueObservable&) { return *this; }

KeyValueObservable::~KeyValueObservable() = default;

KeyValueObservationToken KeyValueObservable::addObserver(const std::string& key, uint32_t options,
                                                         KeyValueObserver observer) {
  std::any current = valueForKey(key);
  if (!current.has_value()) {
    warn("Refusing to observe \"" + key + "\": not an observable property");
    return KeyValueObservationToken(new KeyValueObservation({}, 0, key));
  }
  uint64_t id = registry_->nextId++;
  auto shared = std::make_shared<KeyValueObserver>(std::move(observer));
  registry_->entries.push_back({id, key, options, shared});
  KeyValueObservationToken token(new KeyValueObservation(registry_, id, key));
  if ((options & KeyValueObservingOptions::Initial) && *shared) {
    KeyValueChange change;
    change.key = key;
    change.isInitial = true;
    if (options & KeyValueObservingOptions::New) change.newValue = std::move(current);
    (*shared)(change);
  }
  return token;
}

size_t KeyValueObservable::observerCount(const std::string& key) const {
  size_t n = 0;
  for (const auto& e : registry_->entries) n += e.key == key ? 1 : 0;
  return n;
}

void KeyValueObservable::didChangeValue(const std::string& key, const std::any& oldValue, const std::any& newValue) {
  if (registry_->entries.empty()) return;
  // Keep the registry alive and work on a snapshot: an observer may remove
  // itself or others, or destroy the observed object.
  auto registry = registry_;
  std::vector<KeyValueObservation::Registry::Entry> snapshot;
  for (const auto& e : registry->entries) {
    if (e.key == key) snapshot.push_back(e);
  }
  for (const auto& e : snapshot) {
    if (!registry->contains(e.id) || !*e.observer) continue;
    KeyValueChange change;
    change.key = key;
    if (e.options & KeyValueObservingOptions::Old) change.oldValue = oldValue;
    if (e.options & KeyValueObservingOptions::New) change.newValue = newValue;
    (*e.observer)(change);
  }
}

}  // namespace platform::ui
