#include "orvandakit/Services/PermissionManager/CallContextBridge/CallContextPermissionBridge.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Statuses by resource; requests are answered by the test.
class FakePermissionManager final : public PermissionManager {
 public:
  int64_t authorizationStatus(PermissionResourceType resource) const override {
    auto it = statuses.find(resource);
    return it == statuses.end() ? 0 : it->second;
  }
  void requestAccess(PermissionResourceType resource, bool, Completion completion) override {
    requested.push_back(resource);
    pending.push_back([this, resource, completion](int64_t answer) {
      statuses[resource] = answer;
      if (completion) completion(answer);
    });
  }
  void requestNotificationAuthorizationIfNeeded() override { ++notificationRequests; }

  std::map<PermissionResourceType, int64_t> statuses;
  std::vector<PermissionResourceType> requested;
  std::vector<std::function<void(int64_t)>> pending;
  int notificationRequests = 0;
};

class Listener final : public PSObject {
 public:
  std::vector<int32_t> changed;
};

// The manager's 3 (authorized) is the call's 1 (granted); restricted is no
// grant: the call must not take it for one.
TEST(CallContextPermissionBridgeTest, StatusesAreTranslated) {
  const std::pair<int64_t, int32_t> cases[] = {{0, 0}, {1, 2}, {2, 2}, {3, 1}, {7, 2}};
  auto manager = std::make_shared<FakePermissionManager>();
  CallContextPermissionBridge bridge(manager);
  for (const auto& [managerStatus, callStatus] : cases) {
    manager->statuses[PermissionResourceType::camera] = managerStatus;
    manager->statuses[PermissionResourceType::microphone] = managerStatus;
    EXPECT_EQ(bridge.permissionStatus(call_context_deps::kPermissionResourceCamera), callStatus) << managerStatus;
    EXPECT_EQ(bridge.permissionStatus(call_context_deps::kPermissionResourceMicrophone), callStatus) << managerStatus;
  }
  manager->statuses[PermissionResourceType::camera] = 3;
  EXPECT_EQ(bridge.permissionStatus(5), call_context_deps::kPermissionStatusDenied);
}

TEST(CallContextPermissionBridgeTest, AnAnswerThatChangesTheStatusIsPublished) {
  auto manager = std::make_shared<FakePermissionManager>();
  auto bridge = std::make_shared<CallContextPermissionBridge>(manager);
  auto listener = std::make_shared<Listener>();
  bridge->addSubscriber<call_context_deps::PermissionsChangedEvent>(
      listener, [](Listener& l, const call_context_deps::PermissionsChangedEvent& e) {
        l.changed.push_back(e.resourceType());
      });
  bridge->requestPermission(call_context_deps::kPermissionResourceMicrophone, false);
  bridge->requestPermission(call_context_deps::kPermissionResourceCamera, false);
  bridge->requestPermission(9, false);
  ASSERT_EQ(manager->requested,
            (std::vector<PermissionResourceType>{PermissionResourceType::microphone, PermissionResourceType::camera}));
  manager->pending[0](3);
  manager->pending[1](0);  // unanswered: no change
  EXPECT_EQ(listener->changed, std::vector<int32_t>{call_context_deps::kPermissionResourceMicrophone});
  EXPECT_EQ(bridge->permissionStatus(call_context_deps::kPermissionResourceMicrophone),
            call_context_deps::kPermissionStatusGranted);
  bridge->requestNotificationPermissionIfNeeded();
  EXPECT_EQ(manager->notificationRequests, 1);
}

}  // namespace
