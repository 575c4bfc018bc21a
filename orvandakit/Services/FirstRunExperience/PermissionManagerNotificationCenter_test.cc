#include "orvandakit/Services/FirstRunExperience/PermissionManagerNotificationCenter.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "orvandakit/Services/PermissionManager/Implementation/UserDefaultsPermissionManager.h"
#include "orvandakit/UI/FirstRun/FirstRunTestSupport.h"

namespace {

using Status = UNUserNotificationCenter::AuthorizationStatus;

TEST(PermissionManagerNotificationCenterTest, ReadsAndAsksThroughTheUserDefaultsManager) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "first-run-notifications";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto defaults = platform::storage::UserDefaults::atPath(dir / "defaults.plist");
  std::optional<bool> userAnswer = true;
  int prompts = 0;
  auto manager = std::make_shared<UserDefaultsPermissionManager>(
      defaults, [&](UserDefaultsPermissionManager::Kind, const std::string&, const std::string&, const std::string&,
                    std::function<void(std::optional<bool>)> answer) {
        ++prompts;
        answer(userAnswer);
      });
  PermissionManagerNotificationCenter center(manager);
  std::vector<Status> seen;
  center.getNotificationSettings([&](Status status) { seen.push_back(status); });
  bool granted = false;
  center.requestAuthorization(UNUserNotificationCenter::kAuthorizationOptionAlert, [&](bool g) { granted = g; });
  center.getNotificationSettings([&](Status status) { seen.push_back(status); });
  EXPECT_EQ(prompts, 1);
  EXPECT_TRUE(granted);
  EXPECT_EQ(seen, (std::vector<Status>{Status::notDetermined, Status::authorized}));
  std::filesystem::remove_all(dir);
}

TEST(PermissionManagerNotificationCenterTest, AManagerWithoutNotificationStatusesNeverPrompts) {
  PermissionManagerNotificationCenter center(std::make_shared<first_run_test::FakePermissions>());
  Status status = Status::notDetermined;
  center.getNotificationSettings([&](Status s) { status = s; });
  EXPECT_EQ(status, Status::denied);
}

}  // namespace
