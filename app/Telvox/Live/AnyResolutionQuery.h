#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "app/Telvox/Live/LiveProgrammingError.h"
#include "app/Telvox/Live/LiveQuery.h"
#include "app/Telvox/Live/ResolutionQuery.h"

namespace telvox {

namespace live_detail {

template <typename Key, typename Value>
class AbstractResolutionQuery {
 public:
  virtual ~AbstractResolutionQuery() = default;
  virtual std::optional<Value> at(const Key&) const { stopOnProgrammingError("abstract method."); }
  virtual std::shared_ptr<Event<Void>> didChange() const { stopOnProgrammingError("abstract method."); }
};

template <typename Key, typename Value, ResolutionQuery Q>
class AnyResolutionQueryBase final : public AbstractResolutionQuery<Key, Value> {
 public:
  explicit AnyResolutionQueryBase(std::shared_ptr<Q> query) : query_(std::move(query)) {}

  std::optional<Value> at(const Key& key) const override { return (*query_)[key]; }
  std::shared_ptr<Event<Void>> didChange() const override { return query_->didChange(); }

 private:
  const std::shared_ptr<Q> query_;
};

}  // namespace live_detail

// A resolution query with its concrete type hidden. A query given by value is
// copied in; one given by shared_ptr is shared and kept alive.
template <typename Key_, typename Value_>
class AnyResolutionQuery {
 public:
  using Key = Key_;
  using Value = Value_;

  template <typename H>
    requires(!std::same_as<std::remove_cvref_t<H>, AnyResolutionQuery> && ResolutionQuery<HeldQuery<H>> &&
             std::same_as<typename HeldQuery<H>::Key, Key> && std::same_as<typename HeldQuery<H>::Value, Value>)
  explicit AnyResolutionQuery(H query)
      : base_(std::make_shared<live_detail::AnyResolutionQueryBase<Key, Value, HeldQuery<H>>>(
            live_detail::share(std::move(query)))) {}

  // Answers from |map| for its whole life; its didChange never fires.
  static AnyResolutionQuery withMap(std::unordered_map<Key, Value> map) {
    return AnyResolutionQuery(StaticQuery(std::move(map)));
  }

  std::optional<Value> operator[](const Key& key) const { return base_->at(key); }
  std::shared_ptr<Event<Void>> didChange() const { return base_->didChange(); }

 private:
  class StaticQuery {
   public:
    using Key = Key_;
    using Value = Value_;

    explicit StaticQuery(std::unordered_map<Key, Value> map)
        : didChange_(std::make_shared<Event<Void>>(std::make_shared<std::recursive_mutex>())), map_(std::move(map)) {}

    std::shared_ptr<Event<Void>> didChange() const { return didChange_; }
    std::optional<Value> operator[](const Key& key) const {
      auto it = map_.find(key);
      if (it == map_.end()) return std::nullopt;
      return it->second;
    }

   private:
    std::shared_ptr<Event<Void>> didChange_;
    std::unordered_map<Key, Value> map_;
  };

  std::shared_ptr<const live_detail::AbstractResolutionQuery<Key, Value>> base_;
};

}  // namespace telvox
