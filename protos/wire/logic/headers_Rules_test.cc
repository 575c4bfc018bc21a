// The client self-description rules: the RtcClient mapping, the request
// header and the base64 header values.

#include <gtest/gtest.h>

#include "protos/wire/logic/frontend_TestBytes.h"
#include "protos/wire/logic/headers_ClientInformation.h"
#include "protos/wire/logic/headers_ClientRequestHeader.h"
#include "protos/wire/logic/headers_RtcClient.h"

namespace orvanda::headers {
namespace {

using wiretest::ExpectWireForm;

TEST(RtcClientMapping, ReleaseChannelByAppChannel) {
  const struct {
    int64_t appChannel;
    rtc::client::RtcReleaseChannel expected;
  } cases[] = {
      {1, rtc::client::DEV},
      {2, rtc::client::TEAMFOOD},
      {3, rtc::client::DOGFOOD},
      {4, rtc::client::PROD},
      {0, rtc::client::UNSPECIFIED_CHANNEL},
      {5, rtc::client::UNSPECIFIED_CHANNEL},
      {-1, rtc::client::UNSPECIFIED_CHANNEL},
  };
  for (const auto &c : cases) EXPECT_EQ(RtcReleaseChannelForAppChannel(c.appChannel), c.expected) << c.appChannel;
}

TEST(RtcClientMapping, ApplicationByHostApp) {
  const struct {
    int64_t hostApp;
    rtc::client::RtcApplication expected;
  } cases[] = {
      {0, rtc::client::CONFERENCE_HARNESS},
      {2, rtc::client::QEM_AS_VOSK},
      {5, rtc::client::TWINNEL},
      {1, rtc::client::QEM},
      {3, rtc::client::QEM},
      {99, rtc::client::QEM},
  };
  for (const auto &c : cases) EXPECT_EQ(RtcApplicationForHostApp(c.hostApp), c.expected) << c.hostApp;
}

TEST(RtcClientMapping, DeviceAndHostConfiguration) {
  EXPECT_EQ(RtcDeviceForIdiom(false), rtc::client::IOS_PHONE);
  EXPECT_EQ(RtcDeviceForIdiom(true), rtc::client::IOS_TABLET);

  EXPECT_EQ(QemConfigurationForHost(std::nullopt), muskel::logging::INDETERMINATE_CONFIGURATION);
  EXPECT_EQ(QemConfigurationForHost(7), muskel::logging::QEM_AS_VOSK_CONFIGURATION);
  EXPECT_EQ(QemConfigurationForHost(0), muskel::logging::CONFIGURATION_UNKNOWN);
  // Not a configuration number: the same as none.
  EXPECT_EQ(QemConfigurationForHost(4711), muskel::logging::INDETERMINATE_CONFIGURATION);
}

TEST(RtcClientMapping, TabletProductionClientWireForm) {
  RtcClientInputs inputs;
  inputs.isTablet = true;
  inputs.appChannel = 4;
  inputs.hostAppIdentifier = kHostAppTwinnel;
  const auto client = MakeRtcClient(inputs);
  // device 5, application 433, platform 2 (native), configuration 9,
  // channel 50.
  ExpectWireForm(client,
                 "0805" "10b103" "1802" "2809" "3032");
}

TEST(RtcClientSchema, UnnamedNumbersAreKept) {
  // Numbers of other clients are declared, so they survive as values.
  rtc::client::RtcClient client;
  ASSERT_TRUE(
      client.ParseFromString(wiretest::FromHex("0818" "10cc08")));
  EXPECT_EQ(client.device(), 24);
  EXPECT_EQ(client.application(), 1100);
  EXPECT_TRUE(client.GetReflection()->GetUnknownFields(client).empty());
}

TEST(ClientRequestHeader, FullHeaderWireForm) {
  const auto version = MakeClientVersion({.appVersion = "1.2", .osVersion = "17", .hardwareModel = "x"});
  rtc::client::RtcClient rtc;
  rtc.set_platform(rtc::client::NATIVE);
  const auto header = MakeClientRequestHeader(
      version, {.languageCode = "en", .participantLogId = "p", .resource = "r", .rtcClient = rtc});
  ExpectWireForm(header,
                 "0a10" "0802" "1003" "1a03312e32" "2a023137" "320178"  // client version
                 "1206" "0a0172" "220170"                               // resource, participant log id
                 "2202656e"                                             // language
                 "3a021802");                                           // RtcClient
}

TEST(ClientRequestHeader, OptionalPartsOnlyWhenOffered) {
  const struct {
    const char *name;
    const char *languageCode;
    const char *participantLogId;
    std::optional<std::string> resource;
    bool offersRtcClient;
  } cases[] = {
      {"nothing offered", "", "", std::nullopt, false},
      {"log id only", "", "p", std::nullopt, false},
      {"empty resource still offered", "", "", "", false},
      {"client and language", "de", "", std::nullopt, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    RequestHeaderInputs inputs;
    inputs.languageCode = c.languageCode;
    inputs.participantLogId = c.participantLogId;
    inputs.resource = c.resource;
    if (c.offersRtcClient) inputs.rtcClient = rtc::client::RtcClient();
    const auto header = MakeClientRequestHeader(MakeClientVersion({}), inputs);
    EXPECT_TRUE(header.has_client_version());
    EXPECT_TRUE(header.has_client_identifier());
    EXPECT_EQ(header.client_identifier().has_participant_log_id(), *c.participantLogId != 0);
    EXPECT_EQ(header.client_identifier().has_resource(), c.resource.has_value());
    EXPECT_EQ(header.has_rtc_client(), c.offersRtcClient);
    EXPECT_EQ(header.has_language_code(), *c.languageCode != 0);
  }
}

TEST(ClientRequestHeader, VersionIsMadeOnceAndReused) {
  ClientVersionCache cache;
  int asked = 0;
  const auto &first = cache.get([&] {
    ++asked;
    return AppVersionInfo{"1.0", "", ""};
  });
  const auto &second = cache.get([&] {
    ++asked;
    return AppVersionInfo{"2.0", "", ""};
  });
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(second.major_version(), "1.0");
  EXPECT_EQ(second.client_id(), chat::frontend::ClientClientVersion::IOS);
  EXPECT_EQ(second.build_type(), chat::frontend::ClientClientVersion::PRODUCTION);
  EXPECT_EQ(&ClientVersionCache::shared(), &ClientVersionCache::shared());
}

TEST(ClientRequestHeader, LanguageOfLocale) {
  const struct {
    const char *locale;
    const char *language;
  } cases[] = {
      {"en_US.UTF-8", "en"}, {"de_DE", "de"}, {"pt-BR", "pt"}, {"fr", "fr"}, {"sr_RS@latin", "sr"}, {"C", ""},
      {"POSIX", ""},         {"", ""},        {"C.UTF-8", ""},
  };
  for (const auto &c : cases) EXPECT_EQ(LanguageCodeFromLocale(c.locale), c.language) << c.locale;
}

TEST(ClientInformationHeader, Base64OfSerializedMessage) {
  const struct {
    const char *bytes;
    const char *text;
  } vectors[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
  for (const auto &v : vectors) EXPECT_EQ(Base64Encode(v.bytes), v.text);
  EXPECT_EQ(Base64Encode(std::string("\xff\xfe\x00", 3)), "//4A");

  rtc::client::RtcClient rtc;
  rtc.set_platform(rtc::client::NATIVE);
  const auto information = MakeClientInformation(rtc, {.appVersion = "1", .buildVersion = "2", .osVersion = "3"});
  ExpectWireForm(information,
                 "0a021802" "120131" "1a0132" "220133");
  EXPECT_EQ(HeaderValueOf(information), Base64Encode(wiretest::FromHex("0a0218021201311a0132220133")));
  EXPECT_EQ(HeaderValueOf(rtc), "GAI=");
}

}  // namespace
}  // namespace orvanda::headers
