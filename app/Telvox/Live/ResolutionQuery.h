#pragma once

#include <concepts>
#include <memory>
#include <optional>

#include "app/Async/Void.h"
#include "app/Telvox/Common/Event.h"

namespace telvox {

// A live lookup from keys to resolved values (for example phone numbers to
// contacts). query[key] is the value, or nothing when the key is not
// resolved; didChange fires (on the main queue) after any answer changed.
template <typename Q>
concept ResolutionQuery = requires(const Q& q, const typename Q::Key& key) {
  typename Q::Key;
  typename Q::Value;
  { q.didChange() } -> std::convertible_to<std::shared_ptr<Event<Void>>>;
  { q[key] } -> std::convertible_to<std::optional<typename Q::Value>>;
};

}  // namespace telvox
