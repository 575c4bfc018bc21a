#pragma once

#include <any>
#include <memory>
#include <optional>

#include "app/Async/Error.h"

class YOXPromise;

// The outcome of a synchronous wait: a value, an error, or neither (the
// promise was cancelled or there was no promise to wait for).
class YOXPromiseResult {
 public:
  const std::any& result() const { return result_; }
  void setResult(std::any result) { result_ = std::move(result); }
  const std::optional<Error>& error() const { return error_; }
  void setError(std::optional<Error> error) { error_ = std::move(error); }

  // A failed promise when there is an error, else one completed with the
  // result.
  std::shared_ptr<YOXPromise> asCompletedPromise() const;

 private:
  std::any result_;
  std::optional<Error> error_;
};
