#include "app/Application/QEMCommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/Logging/EUKLogLevel.h"
#include "orvandakit/Services/SettingsService/SettingsServiceImpl.h"
#include "platform/storage/ScopedTemporaryHome.h"
#include "platform/storage/UserDefaults.h"
#include "qem/Libraries/Logging/QEMLogCapture.h"
#include "voskkit/Signaling/WDFEnvironmentUtil.h"

namespace {

TEST(QEMCommandLineTest, ParsesOptionsAndRefusesBadOnes) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool refused;
    std::optional<std::string> meetingsEndpoint;
    bool showHelp = false;
  };
  const Case cases[] = {
      {"nothing", {}, false, std::nullopt},
      {"name and port", {"--meetings-endpoint=meetings.test:8443"}, false, "meetings.test:8443"},
      {"loopback", {"--meetings-endpoint=127.0.0.1:50051"}, false, "127.0.0.1:50051"},
      {"bracketed v6", {"--meetings-endpoint=[::1]:50051"}, false, "[::1]:50051"},
      {"empty: the default", {"--meetings-endpoint="}, false, ""},
      {"last one wins", {"--meetings-endpoint=a:1", "--meetings-endpoint=b:2"}, false, "b:2"},
      {"with other options", {"--quiet", "--meetings-endpoint=h:1", "--log-level=debug"}, false, "h:1"},
      {"help stops parsing", {"--help", "--meetings-endpoint=bad"}, false, std::nullopt, true},
      {"no port", {"--meetings-endpoint=meetings.test"}, true, std::nullopt},
      {"empty port", {"--meetings-endpoint=meetings.test:"}, true, std::nullopt},
      {"empty host", {"--meetings-endpoint=:443"}, true, std::nullopt},
      {"port 0", {"--meetings-endpoint=h:0"}, true, std::nullopt},
      {"port too large", {"--meetings-endpoint=h:65536"}, true, std::nullopt},
      {"port past int", {"--meetings-endpoint=h:99999999999999999999"}, true, std::nullopt},
      {"signed port", {"--meetings-endpoint=h:+443"}, true, std::nullopt},
      {"URL", {"--meetings-endpoint=https://h:443"}, true, std::nullopt},
      {"path", {"--meetings-endpoint=h:443/x"}, true, std::nullopt},
      {"space", {"--meetings-endpoint=h h:443"}, true, std::nullopt},
      {"bare v6", {"--meetings-endpoint=::1:443"}, true, std::nullopt},
      {"unclosed bracket", {"--meetings-endpoint=[::1:443"}, true, std::nullopt},
      {"empty brackets", {"--meetings-endpoint=[]:443"}, true, std::nullopt},
      {"no value", {"--meetings-endpoint"}, true, std::nullopt},
      {"bad level", {"--log-level=loud"}, true, std::nullopt},
      {"unknown option", {"--bogus"}, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QEMCommandLine parsed = QEMParseCommandLine(c.args);
    EXPECT_EQ(parsed.error.has_value(), c.refused);
    if (c.refused) {
      // The message names the argument at fault.
      ASSERT_TRUE(parsed.error.has_value());
      EXPECT_NE(parsed.error->find(c.args.back()), std::string::npos) << *parsed.error;
      continue;
    }
    EXPECT_EQ(parsed.meetingsEndpoint, c.meetingsEndpoint);
    EXPECT_EQ(parsed.showHelp, c.showHelp);
  }
}

TEST(QEMCommandLineTest, ParsesTheJoinOptions) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::optional<std::string> link;
    std::string guestName = "Orvanda guest";
    std::optional<int64_t> leaveAfter = std::nullopt;
    bool refused = false;
  };
  const Case cases[] = {
      {"none", {}, std::nullopt},
      {"bare link", {"https://h/abc"}, "https://h/abc"},
      {"open-url separate", {"--open-url", "https://h/abc"}, "https://h/abc"},
      {"open-url joined", {"--open-url=https://h/abc", "--name=Ada L", "--leave-after=3"}, "https://h/abc", "Ada L", 3},
      {"leave at once", {"--leave-after=0"}, std::nullopt, "Orvanda guest", 0},
      {"two links", {"https://h/a", "https://h/b"}, std::nullopt, "", std::nullopt, true},
      {"open-url without link", {"--open-url"}, std::nullopt, "", std::nullopt, true},
      {"empty open-url", {"--open-url="}, std::nullopt, "", std::nullopt, true},
      {"negative seconds", {"--leave-after=-1"}, std::nullopt, "", std::nullopt, true},
      {"fraction", {"--leave-after=1.5"}, std::nullopt, "", std::nullopt, true},
      {"overflowing seconds", {"--leave-after=99999999999999999999"}, std::nullopt, "", std::nullopt, true},
      {"empty name", {"--name="}, std::nullopt, "", std::nullopt, true},
      {"control byte in name", {"--name=a\x1b[2J"}, std::nullopt, "", std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QEMCommandLine parsed = QEMParseCommandLine(c.args);
    EXPECT_EQ(parsed.error.has_value(), c.refused);
    if (c.refused) continue;
    EXPECT_EQ(parsed.openURL, c.link);
    EXPECT_EQ(parsed.guestName, c.guestName);
    EXPECT_EQ(parsed.leaveAfterSeconds, c.leaveAfter);
  }
}

TEST(QEMCommandLineTest, KeepsTheOtherOptions) {
  const QEMCommandLine parsed =
      QEMParseCommandLine({"--log-level=error", "--quiet", "--crash-reporter=helper", "--meetings-endpoint=h:1"});
  ASSERT_FALSE(parsed.error.has_value());
  EXPECT_EQ(parsed.startup.debugLogging.minimumLevel, 3u);
  EXPECT_FALSE(parsed.startup.debugLogging.consoleLoggingEnabled);
  EXPECT_EQ(parsed.startup.crashReportStartUpService, std::optional<bool>(false));
}

// The endpoint reaches the address every meetings client asks for; empty
// gives the table's address back; no option leaves an override alone.
TEST(QEMCommandLineTest, EndpointDecidesTheMeetingsAddress) {
  const std::string table = WDFEnvironmentUtil::addressForBackEnd(WDFBackEnd::kMeetings, 0);
  QEMApplyCommandLineEndpoints(QEMParseCommandLine({"--meetings-endpoint=127.0.0.1:50051"}));
  EXPECT_EQ(WDFEnvironmentUtil::addressForBackEnd(WDFBackEnd::kMeetings, 0), "127.0.0.1:50051");
  QEMApplyCommandLineEndpoints(QEMParseCommandLine({}));
  EXPECT_EQ(WDFEnvironmentUtil::addressForBackEnd(WDFBackEnd::kMeetings, 0), "127.0.0.1:50051");
  QEMApplyCommandLineEndpoints(QEMParseCommandLine({"--meetings-endpoint="}));
  EXPECT_EQ(WDFEnvironmentUtil::addressForBackEnd(WDFBackEnd::kMeetings, 0), table);
  EXPECT_EQ(table.substr(table.rfind(':')), ":443");
}

// Start-up: each stored endpoint becomes its back end's override, the
// command line's meetings endpoint (even empty) wins, and a malformed stored
// endpoint is left out with one capped log line naming its key.
TEST(QEMCommandLineTest, StartupEndpointsComeFromSettingsAndTheCommandLineWins) {
  platform::storage::ScopedTemporaryHome home;
  const WDFBackEnd backEnds[] = {WDFBackEnd::kMeetings, WDFBackEnd::kLAS, WDFBackEnd::kRTCSupport};
  const std::string longText = "https://" + std::string(5000, 'x') + ":443";
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string meetings, las, support;
    // Expected addresses; empty: the table's.
    std::string wantMeetings, wantLAS, wantSupport;
    const char* loggedKey = nullptr;
  } cases[] = {
      {"settings only", {}, "127.0.0.1:1", "127.0.0.1:2", "[::1]:3", "127.0.0.1:1", "127.0.0.1:2", "[::1]:3"},
      {"command line wins", {"--meetings-endpoint=127.0.0.1:9"}, "127.0.0.1:1", "", "", "127.0.0.1:9", "", ""},
      {"empty command line wins", {"--meetings-endpoint="}, "127.0.0.1:1", "", "", "", "", ""},
      {"malformed meetings setting", {}, "meetings.test", "127.0.0.1:2", "", "", "127.0.0.1:2", "",
       "OrvandaKit_SettingsService.meetingsEndpointSettingsKey"},
      {"malformed, command line still applies", {"--meetings-endpoint=127.0.0.1:9"}, "h:0", "", "", "127.0.0.1:9", "",
       "", "OrvandaKit_SettingsService.meetingsEndpointSettingsKey"},
      {"long URL in a setting", {}, "", "", longText, "", "", "",
       "OrvandaKit_SettingsService.supportDataEndpointSettingsKey"},
      {"spaces", {}, "", " 127.0.0.1:2", "", "", "", "", "OrvandaKit_SettingsService.largeAudienceEndpointSettingsKey"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto defaults = platform::storage::UserDefaults::atPath(home.path() / (std::string(c.name) + ".json"));
    const std::pair<EndpointSetting, std::string> stored[] = {{EndpointSetting::meetings, c.meetings},
                                                              {EndpointSetting::largeAudience, c.las},
                                                              {EndpointSetting::supportData, c.support}};
    for (const auto& [setting, address] : stored) {
      if (!address.empty()) defaults->setString(SettingsServiceImpl::key(setting), address);
    }
    QEMLogCapture logs;
    const QEMCommandLine commandLine = QEMParseCommandLine(c.args);
    ASSERT_FALSE(commandLine.error.has_value());
    QEMApplyStartupEndpoints(commandLine, defaults);

    const std::string wanted[] = {c.wantMeetings, c.wantLAS, c.wantSupport};
    const std::string tables[] = {WDFEnvironmentUtil::meetingsGRPCHostForEnvironment(1),
                                  WDFEnvironmentUtil::lasGRPCHostForEnvironment(1),
                                  WDFEnvironmentUtil::rtcSupportGRPCHostForEnvironment(1)};
    for (size_t i = 0; i < std::size(backEnds); ++i) {
      EXPECT_EQ(WDFEnvironmentUtil::addressForBackEnd(backEnds[i], 1),
                wanted[i].empty() ? tables[i] + ":443" : wanted[i]);
    }
    const std::vector<std::string> errors = logs.texts(EUKLogLevelError);
    if (c.loggedKey) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(c.loggedKey), std::string::npos) << errors[0];
      EXPECT_LT(errors[0].size(), 300u);
    } else {
      EXPECT_TRUE(errors.empty());
    }
    for (WDFBackEnd backEnd : backEnds) WDFEnvironmentUtil::setEndpointOverride(backEnd, "");
  }
}

// The media REST base URL: taken when safe, refused otherwise, and applied
// as the override every call's REST client follows.
TEST(QEMCommandLineTest, MeetingsRestURLIsCheckedAndApplied) {
  const std::string local = "http://127.0.0.1:8080/tolvanes/v1ios/";
  QEMCommandLine parsed = QEMParseCommandLine({"--meetings-rest-url=" + local});
  ASSERT_FALSE(parsed.error);
  EXPECT_EQ(parsed.meetingsRestURL, local);
  for (const char* bad : {"--meetings-rest-url=http://rest.example.test/x/", "--meetings-rest-url=ftp://127.0.0.1:1/x/",
                          "--meetings-rest-url="}) {
    SCOPED_TRACE(bad);
    EXPECT_TRUE(QEMParseCommandLine({bad}).error);
  }
  QEMApplyCommandLineEndpoints(parsed);
  EXPECT_EQ(WDFEnvironmentUtil::loksetBaseURLForEnvironment(1), local);
  WDFEnvironmentUtil::setLoksetBaseURLOverride("");
}

}  // namespace
