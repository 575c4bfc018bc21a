#pragma once

#include <utility>
#include <variant>

#include "app/Async/Error.h"

namespace vantrel {

// The outcome of a file operation that may fail: a value, or the error the
// file system reported. Operations without a value use FileResult<>.
template <typename T = std::monostate>
class FileResult {
 public:
  FileResult() requires std::is_same_v<T, std::monostate> : state_(std::monostate{}) {}
  FileResult(T value) : state_(std::move(value)) {}  // NOLINT: implicit on purpose
  FileResult(Error error) : state_(std::move(error)) {}  // NOLINT

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  // Only valid when ok().
  const T& value() const { return std::get<T>(state_); }
  T& value() { return std::get<T>(state_); }
  // Only valid when !ok().
  const Error& error() const { return std::get<Error>(state_); }

 private:
  std::variant<T, Error> state_;
};

}  // namespace vantrel
