#include "tolvaneskit/Signaling/Reporting/BOJKvozClientInfo.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "protos/wire/chat/frontend/client_headers.pb.h"
#include "protos/wire/rtc/client/rtc_client.pb.h"

namespace {

TEST(BOJKvozClientInfoTest, FillsVersionAndIdentifierWithEmptyForAbsent) {
  BOJKvozClientInfoSource source;
  source.deviceModel = "x86_64";
  source.systemVersion = "6.1";
  source.longVersion = "2026.12.17";
  source.numericVersion = 123;
  source.uniqueDeviceID = "device-1";
  source.locale = "en_US";
  source.rtcClient = std::make_shared<const rtc::client::RtcClient>();
  for (bool withIds : {false, true}) {
    SCOPED_TRACE(withIds);
    if (withIds) {
      source.clientResource = "resource-1";
      source.participantLogID = "log-1";
    }
    const BOJKvozClientInfo info = BOJMakeKvozClientInfo(source);
    ASSERT_TRUE(info.clientVersion && info.clientIdentifier);
    EXPECT_EQ(info.clientVersion->device_hardware(), "x86_64");
    EXPECT_EQ(info.clientVersion->device_os_version(), "6.1");
    EXPECT_EQ(info.clientVersion->major_version(), "2026.12.17");
    EXPECT_EQ(info.clientVersion->version(), 123);
    EXPECT_EQ(info.clientVersion->client_id(), 2);
    EXPECT_EQ(info.clientVersion->build_type(), 3);
    EXPECT_TRUE(info.clientIdentifier->has_resource());
    EXPECT_EQ(info.clientIdentifier->resource(), withIds ? "resource-1" : "");
    EXPECT_EQ(info.clientIdentifier->client_id(), "device-1");
    EXPECT_TRUE(info.clientIdentifier->has_participant_log_id());
    EXPECT_EQ(info.clientIdentifier->participant_log_id(), withIds ? "log-1" : "");
    EXPECT_EQ(info.locale, "en_US");
    EXPECT_EQ(info.rtcClient, source.rtcClient);
  }
}

TEST(BOJKvozClientInfoTest, StatsPathIsMadeUnderTheCachesDirectory) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("boj-stats-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  std::ofstream(root / "file") << "x";

  struct Case {
    const char* name;
    std::optional<std::string> caches;
    bool made;
  };
  const std::vector<Case> cases = {
      {"no caches directory", std::nullopt, false},
      {"empty caches directory", std::string(), false},
      {"missing parents are made", (root / "a" / "b").string(), true},
      {"already there", (root / "a" / "b").string(), true},
      {"under a plain file", (root / "file").string(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = BOJCreateStatsPath(c.caches);
    EXPECT_EQ(path.has_value(), c.made);
    if (path) {
      EXPECT_EQ(*path, (std::filesystem::path(*c.caches) / "StennicStats").string());
      EXPECT_TRUE(std::filesystem::is_directory(*path));
    }
  }
  std::filesystem::remove_all(root);
}

}  // namespace
