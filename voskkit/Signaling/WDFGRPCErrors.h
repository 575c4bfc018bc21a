#pragma once

// Meetings-API failures as library errors: domain "io.grpc", the canonical
// gRPC status code, the status message as localized description and the
// response trailers under kWDFGRPCTrailersKey. The class tests sort them the
// way the meeting model reacts; a missing error, code 0 or an error of
// another domain is in no class.

#include <map>
#include <optional>
#include <string>

#include "app/Async/Error.h"

namespace zintra::rtc::meetings::v1 {
class ErrorDetails;
}

inline constexpr char kWDFGRPCErrorDomain[] = "io.grpc";
inline constexpr char kWDFGRPCTrailersKey[] = "io.grpc.TrailersKey";

// gRPC metadata; keys are lower-case, "-bin" values already decoded.
using WDFGRPCMetadata = std::multimap<std::string, std::string>;

// An "io.grpc" error with |code|, |message| and, when given, |trailers|.
Error WDFMakeGRPCError(int code, const std::string& message, std::optional<WDFGRPCMetadata> trailers = std::nullopt);
// The trailers of a gRPC error, or nullptr.
const WDFGRPCMetadata* WDFGRPCTrailers(const Error& error);

bool WDFIsAuthenticationError(const std::optional<Error>& error);  // 16
bool WDFIsRetryableError(const std::optional<Error>& error);       // 4, 8, 13, 14
bool WDFIsServerError(const std::optional<Error>& error);          // 2, 4, 12, 13, 14, 15
bool WDFIsFatalError(const std::optional<Error>& error);           // 7, 9, 16

// The meetings API's error details in the error's trailers; nullopt when the
// trailers, the key or a parsable value is missing.
std::optional<zintra::rtc::meetings::v1::ErrorDetails> WDFErrorDetailsFromError(const std::optional<Error>& error);
