#pragma once

#include <utility>
#include <variant>

#include "app/Async/Error.h"

// The outcome of an asynchronous operation: a value or an error.
template <typename T>
class AsyncResult {
 public:
  static AsyncResult success(T value) { return AsyncResult(std::in_place_index<0>, std::move(value)); }
  static AsyncResult failure(Error error) { return AsyncResult(std::in_place_index<1>, std::move(error)); }

  bool isSuccess() const { return storage_.index() == 0; }
  bool isFailure() const { return storage_.index() == 1; }
  // nullptr for the other outcome.
  const T* valueIf() const { return std::get_if<0>(&storage_); }
  const Error* errorIf() const { return std::get_if<1>(&storage_); }
  // Precondition: the matching outcome (std::bad_variant_access otherwise).
  const T& value() const { return std::get<0>(storage_); }
  const Error& error() const { return std::get<1>(storage_); }

 private:
  template <size_t I, typename V>
  AsyncResult(std::in_place_index_t<I> index, V&& v) : storage_(index, std::forward<V>(v)) {}

  std::variant<T, Error> storage_;
};
