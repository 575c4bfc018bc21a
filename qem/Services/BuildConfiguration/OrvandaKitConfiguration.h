#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The app the meeting client runs in. The meeting client inside this host
// is 2; the other values name the maker's other hosts.
enum class AppIdentifier : int64_t {
  App0 = 0,
  App1 = 1,
  Meetings = 2,
  App3 = 3,
  App4 = 4,
  App5 = 5,
};

// Nullopt outside 0...5.
std::optional<AppIdentifier> AppIdentifierFromRaw(int64_t raw);

enum class AppChannel : int64_t {
  Unknown = 0,
  Dev = 1,
  Teamfood = 2,
  Dogfood = 3,
  Prod = 4,
};

// Nullopt outside 0...4.
std::optional<AppChannel> AppChannelFromRaw(int64_t raw);
// "unknown", "dev", "teamfood", "dogfood", "prod".
const char* AppChannelDescription(AppChannel channel);

// The meeting client's app configuration: which app it runs in, the shared
// app group and the build version. There is no default: every field must be
// given.
class OrvandaKitConfiguration {
 public:
  OrvandaKitConfiguration() = delete;
  OrvandaKitConfiguration(AppIdentifier appIdentifier, std::string appGroup, std::string version)
      : appIdentifier_(appIdentifier), appGroup_(std::move(appGroup)), version_(std::move(version)) {}

  // The host's form, with the identifier as its raw integer; null when the
  // integer names no AppIdentifier.
  static std::shared_ptr<OrvandaKitConfiguration> initWithAppIdentifier(int64_t appIdentifier, std::string appGroup,
                                                                        std::string version);

  AppIdentifier appIdentifier() const { return appIdentifier_; }
  const std::string& appGroup() const { return appGroup_; }
  const std::string& version() const { return version_; }

 private:
  const AppIdentifier appIdentifier_;
  const std::string appGroup_;
  const std::string version_;
};

// The name the host uses for it.
using TUOOrvandaKitConfiguration = OrvandaKitConfiguration;
