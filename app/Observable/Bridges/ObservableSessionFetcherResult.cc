#include "app/Observable/Bridges/ObservableSessionFetcherResult.h"

namespace vantrel {

std::string ObservableSessionFetcherError::description() const {
  if (kind_ == Kind::networkError && underlying_) return "[NETWORK ERROR] " + underlying_->description();
  return "UNKNOWN ERROR";
}

::Error ObservableSessionFetcherError::asError() const {
  ::Error::UserInfo info;
  info[kErrorLocalizedDescriptionKey] = description();
  if (underlying_) info["NSUnderlyingError"] = *underlying_;
  return ::Error(kObservableSessionFetcherErrorDomain, static_cast<long>(kind_), std::move(info));
}

}  // namespace vantrel
