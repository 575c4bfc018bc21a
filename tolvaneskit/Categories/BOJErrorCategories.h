#pragma once

// Errors of the kit: their one-line description, and errors made from the
// media library's status values. Threading: any thread.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/Async/Error.h"

inline constexpr const char* kBOJStatusErrorDomain = "com.zintra.absl.status.ErrorDomain";

// "code:<code>, domain:<domain>, userInfo:<user-info description>".
std::string BOJErrorDescription(const Error& error);
// The user information as a property-list style dictionary text.
std::string BOJUserInfoDescription(const Error::UserInfo& userInfo);

// The error for a missing signalling object: code -1, "BOJTolvaneSignaling is nil.".
const Error& BOJMissingSignalingError();

// An error from a failing status: the status's canonical code; the message
// as localised description when the status carries one (it may be empty).
// |Status| has code() (an enum or integer) and message(); a status type that
// also has hasMessage() gets no description when that answers false.
template <typename Status>
Error BOJErrorFromStatus(const Status& status) {
  Error::UserInfo info;
  if constexpr (requires { status.hasMessage(); }) {
    if (status.hasMessage()) info[kErrorLocalizedDescriptionKey] = std::string(status.message());
  } else {
    info[kErrorLocalizedDescriptionKey] = std::string(status.message());
  }
  return Error(kBOJStatusErrorDomain, static_cast<long>(status.code()), std::move(info));
}

// Wraps a completion that takes an optional error as a callable taking a
// status: an OK status gives no error, a failing one the converted error.
template <typename Status>
class BOJStatusCompletion {
 public:
  explicit BOJStatusCompletion(std::function<void(std::optional<Error>)> completion)
      : completion_(std::move(completion)) {}

  void operator()(Status status) const {
    if (!completion_) return;
    if (status.ok()) {
      completion_(std::nullopt);
    } else {
      completion_(BOJErrorFromStatus(status));
    }
  }

 private:
  std::function<void(std::optional<Error>)> completion_;
};
