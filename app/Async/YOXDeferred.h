#pragma once

#include <any>
#include <optional>

#include "app/Async/Error.h"

// The settling side of an asynchronous result.
class YOXDeferred {
 public:
  virtual ~YOXDeferred() = default;
  // An Error value fails; a promise value adopts that promise's outcome.
  virtual void resolve(std::any value) = 0;
  // No error fails with the library's "no error given" error.
  virtual void reject(std::optional<Error> error) = 0;
};
