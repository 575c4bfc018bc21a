#include "orvandakit/Services/PermissionManager/Implementation/UserDefaultsPermissionManager.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Kind = UserDefaultsPermissionManager::Kind;

class PermissionManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("orvanda-permissions-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(dir_);
    defaults_ = platform::storage::UserDefaults::atPath(dir_ / "defaults.plist");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::unique_ptr<UserDefaultsPermissionManager> make() {
    return std::make_unique<UserDefaultsPermissionManager>(
        defaults_, [this](Kind kind, const std::string& title, const std::string& allow, const std::string& deny,
                          std::function<void(std::optional<bool>)> answer) {
          asked.push_back(kind);
          titles.push_back(allow + "|" + deny);
          answers.push_back(std::move(answer));
          (void)title;
        });
  }

  std::filesystem::path dir_;
  platform::storage::UserDefaults::Ptr defaults_;
  std::vector<Kind> asked;
  std::vector<std::string> titles;
  std::vector<std::function<void(std::optional<bool>)>> answers;
};

TEST_F(PermissionManagerTest, RequestAtNotDeterminedAsksOnceAndStoresTheAnswer) {
  struct Case {
    PermissionResourceType resource;
    bool allow;
    int64_t stored;
  };
  const Case cases[] = {{PermissionResourceType::camera, true, 3}, {PermissionResourceType::microphone, false, 2}};
  for (const Case& c : cases) {
    auto manager = make();
    asked.clear();
    answers.clear();
    EXPECT_EQ(manager->authorizationStatus(c.resource), 0);
    std::vector<int64_t> results;
    manager->requestAccess(c.resource, true, [&](int64_t s) { results.push_back(s); });
    manager->requestAccess(c.resource, false, [&](int64_t s) { results.push_back(s); });
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(titles.back(), "Allow|Don't allow");
    EXPECT_TRUE(results.empty());
    answers[0](c.allow);
    EXPECT_EQ(results, (std::vector<int64_t>{c.stored, c.stored}));
    // Kept across instances; no second prompt.
    auto again = make();
    EXPECT_EQ(again->authorizationStatus(c.resource), c.stored);
    again->requestAccess(c.resource, true, [&](int64_t s) { results.push_back(s); });
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(results.back(), c.stored);
  }
  auto manager = make();
  EXPECT_TRUE(manager->isCameraAuthorized());
  EXPECT_FALSE(manager->isMicrophoneAuthorized());
}

// No window to ask in: every waiting request hears "not determined", nothing
// is stored, and the next request asks again (none waits for ever).
TEST_F(PermissionManagerTest, UnshownAlertLeavesTheStatusUndeterminedAndAsksAgain) {
  auto manager = make();
  std::vector<int64_t> results;
  manager->requestAccess(PermissionResourceType::camera, false, [&](int64_t s) { results.push_back(s); });
  manager->requestAccess(PermissionResourceType::camera, false, [&](int64_t s) { results.push_back(s); });
  ASSERT_EQ(answers.size(), 1u);
  answers[0](std::nullopt);
  EXPECT_EQ(results, (std::vector<int64_t>{0, 0}));
  EXPECT_EQ(manager->authorizationStatus(PermissionResourceType::camera), 0);
  manager->requestAccess(PermissionResourceType::camera, false, [&](int64_t s) { results.push_back(s); });
  ASSERT_EQ(answers.size(), 2u);
  answers[1](true);
  EXPECT_EQ(results.back(), 3);
}

TEST_F(PermissionManagerTest, NotificationsAreAskedOnlyWhileNotDetermined) {
  auto manager = make();
  manager->requestNotificationAuthorizationIfNeeded();
  ASSERT_EQ(asked, std::vector<Kind>{Kind::notifications});
  answers[0](false);
  EXPECT_EQ(manager->notificationAuthorizationStatus(), 2);
  manager->requestNotificationAuthorizationIfNeeded();
  EXPECT_EQ(asked.size(), 1u);
}

TEST_F(PermissionManagerTest, PresetsAndDamagedValues) {
  auto manager = make();
  EXPECT_EQ(manager->applyPresets("microphone=3,camera=2,speaker=3,camera=9,microphone=,=1"), 2);
  EXPECT_TRUE(manager->isMicrophoneAuthorized());
  EXPECT_EQ(manager->authorizationStatus(PermissionResourceType::camera), 2);
  std::optional<int64_t> result;
  manager->requestAccess(PermissionResourceType::camera, true, [&](int64_t s) { result = s; });
  EXPECT_EQ(result, std::optional<int64_t>(2));
  EXPECT_TRUE(asked.empty());

  for (int64_t damaged : {-1, 4, 1000}) {
    defaults_->setInteger(PermissionStatusKey(Kind::camera), damaged);
    EXPECT_EQ(manager->authorizationStatus(PermissionResourceType::camera), 0) << damaged;
  }
  defaults_->setInteger(PermissionStatusKey(Kind::camera), 1);
  EXPECT_FALSE(manager->isCameraAuthorized());
}

}  // namespace
