#pragma once

// The client's self-description (`RtcClient`) sent with meetings-API calls,
// usage logs and session logs.

#include <cstdint>
#include <optional>

#include "protos/wire/rtc/client/rtc_client.pb.h"

namespace orvanda::headers {

// Host app identifiers that map to their own application number; any other
// identifier is the main host app.
inline constexpr int64_t kHostAppConferenceHarness = 0;
inline constexpr int64_t kHostAppVosk = 2;
inline constexpr int64_t kHostAppTwinnel = 5;

struct RtcClientInputs {
  // Whether the user-interface idiom is a tablet.
  bool isTablet = false;
  // The app's release channel: 1 dev, 2 teamfood, 3 dogfood, 4 production.
  int64_t appChannel = 0;
  // The host's logging configuration (a `muskel.logging.QemConfiguration`
  // number), when the host has one.
  std::optional<int> hostConfiguration;
  int64_t hostAppIdentifier = 0;
};

rtc::client::RtcDevice RtcDeviceForIdiom(bool isTablet);
rtc::client::RtcReleaseChannel RtcReleaseChannelForAppChannel(int64_t appChannel);
rtc::client::RtcApplication RtcApplicationForHostApp(int64_t hostAppIdentifier);
// The host configuration, or the indeterminate configuration when there is
// none or the number is not a known configuration.
muskel::logging::QemConfiguration QemConfigurationForHost(std::optional<int> hostConfiguration);

// The `RtcClient` of this native client.
rtc::client::RtcClient MakeRtcClient(const RtcClientInputs &inputs);

}  // namespace orvanda::headers
