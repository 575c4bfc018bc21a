#pragma once

// The client information handed to the media session when it is made: who
// this client is (version, identifier, locale, client description), and the
// directory for the media library's statistics.
// Pure values; any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace chat::frontend {
class ClientClientIdentifier;
class ClientClientVersion;
}  // namespace chat::frontend
namespace rtc::client {
class RtcClient;
}

// What the device, the app and the call know; absent values are sent empty.
struct BOJKvozClientInfoSource {
  std::string deviceModel;
  std::string systemVersion;
  std::string longVersion;
  int64_t numericVersion = 0;
  std::optional<std::string> clientResource;
  std::string uniqueDeviceID;
  std::optional<std::string> participantLogID;
  std::string locale;
  std::shared_ptr<const rtc::client::RtcClient> rtcClient;
};

struct BOJKvozClientInfo {
  std::shared_ptr<const chat::frontend::ClientClientVersion> clientVersion;
  std::shared_ptr<const chat::frontend::ClientClientIdentifier> clientIdentifier;
  std::string locale;
  std::shared_ptr<const rtc::client::RtcClient> rtcClient;
};

// Logs the client resource it uses.
BOJKvozClientInfo BOJMakeKvozClientInfo(const BOJKvozClientInfoSource& source);

// "<cachesDirectory>/StennicStats", created with its parents; none when
// there is no caches directory or the directory cannot be made.
std::optional<std::string> BOJCreateStatsPath(const std::optional<std::string>& cachesDirectory);
