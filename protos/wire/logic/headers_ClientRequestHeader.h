#pragma once

// The common request header of the calling front end's REST requests, and
// the client version it carries.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "protos/wire/chat/frontend/client_headers.pb.h"

namespace orvanda::headers {

// What the app knows about itself and the device.
struct AppVersionInfo {
  std::string appVersion;
  std::string osVersion;
  std::string hardwareModel;
};

// Client id 2 (iOS-family native client), build type 3 (production) and
// the app's and device's versions.
chat::frontend::ClientClientVersion MakeClientVersion(const AppVersionInfo &info);

// The client version is made once and reused: the first request's
// description wins, later ones are not asked.
class ClientVersionCache {
 public:
  const chat::frontend::ClientClientVersion &get(const std::function<AppVersionInfo()> &describe);

  // The process-wide cache.
  static ClientVersionCache &shared();

 private:
  std::once_flag once_;
  chat::frontend::ClientClientVersion version_;
};

// The language of a POSIX locale name ("en_US.UTF-8" gives "en"); empty for
// the "C" and "POSIX" locales and for an empty name.
std::string LanguageCodeFromLocale(std::string_view localeName);

// What the transport delegate and the call add to a header.
struct RequestHeaderInputs {
  std::string languageCode;
  std::string participantLogId;
  // The delegate's resource, when it offers one.
  std::optional<std::string> resource;
  // The delegate's client description, when it offers one.
  std::optional<rtc::client::RtcClient> rtcClient;
};

chat::frontend::ClientRequestHeader MakeClientRequestHeader(const chat::frontend::ClientClientVersion &version,
                                                            const RequestHeaderInputs &inputs);

}  // namespace orvanda::headers
