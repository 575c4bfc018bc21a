#include "protos/wire/logic/headers_RtcClient.h"

namespace orvanda::headers {

using rtc::client::RtcApplication;
using rtc::client::RtcDevice;
using rtc::client::RtcReleaseChannel;

RtcDevice RtcDeviceForIdiom(bool isTablet) { return isTablet ? rtc::client::IOS_TABLET : rtc::client::IOS_PHONE; }

RtcReleaseChannel RtcReleaseChannelForAppChannel(int64_t appChannel) {
  switch (appChannel) {
    case 1:
      return rtc::client::DEV;
    case 2:
      return rtc::client::TEAMFOOD;
    case 3:
      return rtc::client::DOGFOOD;
    case 4:
      return rtc::client::PROD;
    default:
      return rtc::client::UNSPECIFIED_CHANNEL;
  }
}

RtcApplication RtcApplicationForHostApp(int64_t hostAppIdentifier) {
  switch (hostAppIdentifier) {
    case kHostAppConferenceHarness:
      return rtc::client::CONFERENCE_HARNESS;
    case kHostAppVosk:
      return rtc::client::QEM_AS_VOSK;
    case kHostAppTwinnel:
      return rtc::client::TWINNEL;
    default:
      return rtc::client::QEM;
  }
}

muskel::logging::QemConfiguration QemConfigurationForHost(std::optional<int> hostConfiguration) {
  // The field is a closed enum: an unknown number would not survive the
  // wire, so it counts as no configuration.
  if (hostConfiguration && muskel::logging::QemConfiguration_IsValid(*hostConfiguration)) {
    return static_cast<muskel::logging::QemConfiguration>(*hostConfiguration);
  }
  return muskel::logging::INDETERMINATE_CONFIGURATION;
}

rtc::client::RtcClient MakeRtcClient(const RtcClientInputs &inputs) {
  rtc::client::RtcClient client;
  client.set_platform(rtc::client::NATIVE);
  client.set_device(RtcDeviceForIdiom(inputs.isTablet));
  client.set_release_channel(RtcReleaseChannelForAppChannel(inputs.appChannel));
  client.set_qem_configuration(QemConfigurationForHost(inputs.hostConfiguration));
  client.set_application(RtcApplicationForHostApp(inputs.hostAppIdentifier));
  return client;
}

}  // namespace orvanda::headers
