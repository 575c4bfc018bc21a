#include <optional>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "orvandakit/Services/Experiments/HostExperimentsServiceOptions.h"

namespace {

TEST(HostExperimentsServiceOptionsTest, MeetingProductOnProdWithExperimentsInCrashReports) {
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, ""}, {std::string(""), ""}, {std::string("2024.1.3"), "2024.1.3"}};
  for (const auto& [bundleVersion, version] : cases) {
    const ExperimentsServiceOptions options = TUOHostExperimentsServiceOptions(bundleVersion);
    EXPECT_TRUE(options.attachExperimentsToBreakpad);
    const auto* qav = std::get_if<ExperimentsClientType::QemAsVosk>(&options.clientType.value);
    ASSERT_NE(qav, nullptr);
    EXPECT_EQ(qav->property.version, version);
    EXPECT_EQ(qav->property.channel, ExperimentsChannel::prod);
    EXPECT_FALSE(options.clientType.isDevBuild());
  }
}

}  // namespace
