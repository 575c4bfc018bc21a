#include "app/Application/QEMCommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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

}  // namespace
