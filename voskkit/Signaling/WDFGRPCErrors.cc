#include "voskkit/Signaling/WDFGRPCErrors.h"

#include <initializer_list>

#include "protos/wire/logic/meetings_error_details.h"

namespace {

bool WDFGRPCErrorHasCode(const std::optional<Error>& error, std::initializer_list<long> codes) {
  if (!error || error->code() == 0 || error->domain() != kWDFGRPCErrorDomain) return false;
  for (long code : codes) {
    if (error->code() == code) return true;
  }
  return false;
}

}  // namespace

Error WDFMakeGRPCError(int code, const std::string& message, std::optional<WDFGRPCMetadata> trailers) {
  Error::UserInfo info;
  if (!message.empty()) info[kErrorLocalizedDescriptionKey] = message;
  if (trailers) info[kWDFGRPCTrailersKey] = std::move(*trailers);
  return Error(kWDFGRPCErrorDomain, code, std::move(info));
}

const WDFGRPCMetadata* WDFGRPCTrailers(const Error& error) { return error.userInfoValue<WDFGRPCMetadata>(kWDFGRPCTrailersKey); }

bool WDFIsAuthenticationError(const std::optional<Error>& error) { return WDFGRPCErrorHasCode(error, {16}); }
bool WDFIsRetryableError(const std::optional<Error>& error) { return WDFGRPCErrorHasCode(error, {4, 8, 13, 14}); }
bool WDFIsServerError(const std::optional<Error>& error) { return WDFGRPCErrorHasCode(error, {2, 4, 12, 13, 14, 15}); }
bool WDFIsFatalError(const std::optional<Error>& error) { return WDFGRPCErrorHasCode(error, {7, 9, 16}); }

std::optional<zintra::rtc::meetings::v1::ErrorDetails> WDFErrorDetailsFromError(const std::optional<Error>& error) {
  if (!error) return std::nullopt;
  const WDFGRPCMetadata* trailers = WDFGRPCTrailers(*error);
  if (!trailers) return std::nullopt;
  meetings::ErrorDetailsReading reading = meetings::readErrorDetails(trailers);
  if (!reading.found()) return std::nullopt;
  return std::move(reading.details);
}
