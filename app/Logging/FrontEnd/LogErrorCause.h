#pragma once

#include <memory>
#include <string>

#include "app/Async/Error.h"
#include "app/Logging/EUKLogObject.h"

// An error carried as the cause in log metadata.
class EUKLogErrorCause : public EUKLogObject {
 public:
  explicit EUKLogErrorCause(Error error) : error_(std::move(error)) {}
  static std::shared_ptr<EUKLogErrorCause> withError(Error error) {
    return std::make_shared<EUKLogErrorCause>(std::move(error));
  }

  const Error& error() const { return error_; }
  // Equal for the same domain, code and description.
  bool isEqual(const EUKLogObject& other) const override;
  size_t hash() const override;
  std::string description() const override { return error_.description(); }

 private:
  Error error_;
};
