#include "tolvaneskit/System/BOJPowerStateManager.h"

#include <gtest/gtest.h>

#include "platform/device/testing/FakeDevice.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using platform::dispatch::MainRunLoop;

class RecordingLowPowerCapturer : public BOJLowPowerModeCapturer {
 public:
  void setCaptureResolutionForLowPowerMode(bool on) override { calls.push_back(on); }
  std::vector<bool> calls;
};

struct PowerCase {
  const char* name;
  bool atStart;
  std::vector<bool> changes;  // the mode after each announced change
  std::vector<bool> capturerCalls;
  std::vector<int32_t> impressions;
};

TEST(BOJPowerStateManagerTest, ReadsTheModeAtStartAndFollowsChanges) {
  const PowerCase cases[] = {
      {"off throughout", false, {false}, {}, {}},
      {"starts on", true, {}, {true}, {2803, 8748}},
      {"on, off, on", false, {true, false, true}, {true, false, true}, {2803, 8748, 2804, 2803}},
      {"starts on, then off and on", true, {false, true}, {true, false, true}, {2803, 8748, 2804, 2803}},
      {"repeated signal without a change", false, {true, true}, {true}, {2803, 8748}},
  };
  for (const PowerCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto device = std::make_shared<platform::device::FakeDevice>();
    device->setLowPowerMode(c.atStart);
    auto capturer = std::make_shared<RecordingLowPowerCapturer>();
    std::vector<int32_t> impressions;
    auto manager = BOJPowerStateManager::create(
        capturer, [&](int32_t i) { impressions.push_back(i); }, device);
    EXPECT_EQ(manager->lowPowerModeEnabled(), c.atStart);
    for (bool on : c.changes) {
      device->changeLowPowerMode(on);
      MainRunLoop::runUntilIdle();
      EXPECT_EQ(manager->lowPowerModeEnabled(), on);
    }
    EXPECT_EQ(capturer->calls, c.capturerCalls);
    EXPECT_EQ(impressions, c.impressions);
  }
}

TEST(BOJPowerStateManagerTest, StopsFollowingWhenGone) {
  auto device = std::make_shared<platform::device::FakeDevice>();
  int impressions = 0;
  auto manager = BOJPowerStateManager::create(nullptr, [&](int32_t) { ++impressions; }, device);
  EXPECT_EQ(device->lowPowerModeObserverCount(), 1u);
  device->setLowPowerMode(true);
  device->announceLowPowerModeChange();
  manager.reset();
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(impressions, 0) << "a change queued before the manager went is dropped";
  EXPECT_EQ(device->lowPowerModeObserverCount(), 0u);
}

}  // namespace
