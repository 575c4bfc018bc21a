#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "app/Async/Error.h"
#include "app/Observable/Bridges/SessionFetcher.h"

namespace vantrel {

// Why a download failed (ObservableSessionFetcher::Error).
class ObservableSessionFetcherError {
 public:
  enum class Kind { networkError, unknown };

  static ObservableSessionFetcherError networkError(::Error error) {
    return ObservableSessionFetcherError(Kind::networkError, std::move(error));
  }
  static ObservableSessionFetcherError unknown() { return ObservableSessionFetcherError(Kind::unknown, std::nullopt); }

  Kind kind() const { return kind_; }
  // The fetch's error, for networkError.
  const std::optional<::Error>& underlyingError() const { return underlying_; }

  // "[NETWORK ERROR] <the fetch's error>" or "UNKNOWN ERROR".
  std::string description() const;
  // The same failure as an error value (domain kObservableSessionFetcherErrorDomain,
  // code: the Kind, description as the localized description, the fetch's
  // error under "NSUnderlyingError").
  ::Error asError() const;

 private:
  ObservableSessionFetcherError(Kind kind, std::optional<::Error> underlying)
      : kind_(kind), underlying_(std::move(underlying)) {}

  Kind kind_;
  std::optional<::Error> underlying_;
};

inline constexpr const char* kObservableSessionFetcherErrorDomain = "ObservableSessionFetcher.Error";

// The one value a download delivers: the bytes, or why there are none.
class ObservableSessionFetcherResult {
 public:
  using Data = SessionFetcher::Data;

  static ObservableSessionFetcherResult success(Data data) { return ObservableSessionFetcherResult(std::move(data)); }
  static ObservableSessionFetcherResult failure(ObservableSessionFetcherError error) {
    return ObservableSessionFetcherResult(std::move(error));
  }

  bool isSuccess() const { return std::holds_alternative<Data>(value_); }
  // nullptr unless a success.
  const Data* data() const { return std::get_if<Data>(&value_); }
  // nullptr unless a failure.
  const ObservableSessionFetcherError* error() const { return std::get_if<ObservableSessionFetcherError>(&value_); }

 private:
  explicit ObservableSessionFetcherResult(std::variant<Data, ObservableSessionFetcherError> value)
      : value_(std::move(value)) {}

  std::variant<Data, ObservableSessionFetcherError> value_;
};

}  // namespace vantrel
