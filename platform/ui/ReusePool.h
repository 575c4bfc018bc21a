#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

// Cells and supplementary views waiting to be shown again, by reuse
// identifier, and the factories registered for those identifiers. T has
// reuseIdentifier(), setReuseIdentifier() and prepareForReuse().
template <typename T>
class ReusePool {
 public:
  using Factory = std::function<std::shared_ptr<T>()>;

  void registerFactory(const std::string& identifier, Factory factory) {
    factories_[identifier] = std::move(factory);
  }
  bool isRegistered(const std::string& identifier) const { return factories_.count(identifier) != 0; }

  // A waiting view, prepared for reuse, or else a new one from the factory;
  // nullptr when neither exists.
  std::shared_ptr<T> dequeue(const std::string& identifier) {
    auto& waiting = pool_[identifier];
    if (!waiting.empty()) {
      auto view = std::move(waiting.back());
      waiting.pop_back();
      view->prepareForReuse();
      return view;
    }
    auto factory = factories_.find(identifier);
    if (factory == factories_.end() || !factory->second) return nullptr;
    auto view = factory->second();
    if (view) view->setReuseIdentifier(identifier);
    return view;
  }

  // Views without an identifier cannot be reused and are dropped.
  void enqueue(const std::shared_ptr<T>& view) {
    if (view && !view->reuseIdentifier().empty()) pool_[view->reuseIdentifier()].push_back(view);
  }

  size_t waitingCount(const std::string& identifier) const {
    auto it = pool_.find(identifier);
    return it == pool_.end() ? 0 : it->second.size();
  }

 private:
  std::map<std::string, Factory> factories_;
  std::map<std::string, std::vector<std::shared_ptr<T>>> pool_;
};

}  // namespace platform::ui
