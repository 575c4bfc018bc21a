#include "tolvaneskit/System/BOJSystemMonitor.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/device/LinuxDevice.h"
#include "platform/device/testing/FakeDevice.h"
#include "protos/wire/call_log.pb.h"
#include "tolvaneskit/System/BOJStatisticsProviders.h"

namespace {

namespace device = platform::device;

class BOJSystemMonitorTest : public ::testing::Test {
 protected:
  BOJSystemMonitor makeMonitor() {
    BOJSystemMonitorParams params;
    params.device = fake_->asDevice();
    params.hasFrontCamera = true;
    params.appLongVersion = "1.2.3";
    return BOJSystemMonitor(nullptr, params);
  }
  std::shared_ptr<device::FakeDevice> fake_ = std::make_shared<device::FakeDevice>();
};

TEST_F(BOJSystemMonitorTest, DeviceAndSystemInformation) {
  fake_->setScreenSize({1920.7, 1080.2});
  fake_->setModelIdentifier("aarch64");
  fake_->setOs("Debian GNU/Linux", "12");
  BOJSystemMonitor monitor = makeMonitor();
  const auto info = monitor.GetMobileDeviceInfo();
  EXPECT_EQ(info.screen_width(), 1920);
  EXPECT_EQ(info.screen_height(), 1080);
  EXPECT_EQ(info.front_cameras(), 1);
  EXPECT_EQ(info.back_cameras(), 0);
  EXPECT_FALSE(info.has_telephony());
  EXPECT_EQ(monitor.GetSystemInfo(), (BOJSystemInfo{"Debian GNU/Linux", "12", "1.2.3", "aarch64", {}, 0}));
  EXPECT_EQ(monitor.GetVideoSupportInfo().ByteSizeLong(), 0u);
  EXPECT_EQ(monitor.GetDevicePerformanceTier(), 0);
  EXPECT_EQ(monitor.reserved_a(), 0);
  EXPECT_EQ(monitor.reserved_c(), std::nullopt);

  fake_->setScreenSize({800.9, 600.9});
  BOJUIEventMonitor(&monitor, fake_).orientationChanged();
  EXPECT_EQ(monitor.GetMobileDeviceInfo().screen_width(), 800);
  EXPECT_EQ(monitor.GetMobileDeviceInfo().screen_height(), 600);
  BOJUIEventMonitor(nullptr, fake_).orientationChanged();  // no monitor: nothing to do
}

TEST_F(BOJSystemMonitorTest, BatteryLevelAndState) {
  const std::pair<double, int> levels[] = {{0, 0},     {-1, -1},      {0.5, 50},  {0.996, 100},
                                           {0.125, 13}, {1, 100},     {0.57, 57}, {-1e-8, 0},
                                           {-1e-6, -1}, {NAN, -1}};
  for (const auto& [level, percent] : levels) {
    SCOPED_TRACE(level);
    fake_->setBattery({device::BatteryState::kCharging, level});
    EXPECT_EQ(makeMonitor().GetBatteryLevelPercent(), percent);
  }
  const std::pair<device::BatteryState, bool> states[] = {{device::BatteryState::kUnknown, false},
                                                          {device::BatteryState::kUnplugged, true},
                                                          {device::BatteryState::kCharging, false},
                                                          {device::BatteryState::kFull, false}};
  for (const auto& [state, onBattery] : states) {
    fake_->setBattery({state, 0.5});
    EXPECT_EQ(makeMonitor().IsOnBattery(), onBattery);
  }
}

TEST(BOJResourceAdaptationTest, PerformanceTiers) {
  const std::pair<const char*, int> cases[] = {
      {"iPhone9,4", 2}, {"iPhone14,2", 0}, {"iPhone1,1", 1}, {"iPod7,1", 1},  {"iPod6,1", 0},
      {"iPad6,5", 0},   {"iPad6,12", 2},   {"iPad13,3", 0},  {"iPad13,11", 3}, {"iPhone11,8", 3},
      {"iPhone11,3", 0}, {"iPad2,7", 1},   {"iPad2,8", 0},   {"", 0},          {"x86_64", 0},
  };
  for (const auto& [model, tier] : cases) {
    SCOPED_TRACE(model);
    EXPECT_EQ(BOJResourceAdaptation::getDevicePerformanceTier(model), tier);
  }
}

TEST_F(BOJSystemMonitorTest, AudioRouteCaptureResolutionAndPressure) {
  BOJSystemMonitor monitor = makeMonitor();
  EXPECT_EQ(monitor.GetAudioOutputRoute(), std::nullopt) << "none before the first route change";
  EXPECT_EQ(monitor.GetCaptureResolution(), std::nullopt);
  EXPECT_EQ(monitor.GetSystemPressure(), std::nullopt);

  const std::pair<BOJAudioOutputPort, int32_t> routes[] = {
      {BOJAudioOutputPort::kBuiltInSpeaker, 2}, {BOJAudioOutputPort::kBluetoothA2DP, 4},
      {BOJAudioOutputPort::kBluetoothLE, 4},    {BOJAudioOutputPort::kBluetoothHandsFree, 4},
      {BOJAudioOutputPort::kHeadphones, 1},     {BOJAudioOutputPort::kThunderbolt, 1},
      {BOJAudioOutputPort::kUSBAudio, 5},       {BOJAudioOutputPort::kBuiltInReceiver, 0},
      {BOJAudioOutputPort::kOther, 0},
  };
  BOJAudioRouteMonitor routeMonitor(&monitor);
  for (const auto& [port, code] : routes) {
    routeMonitor.audioRouteChanged(port);
    EXPECT_EQ(monitor.GetAudioOutputRoute(), code);
  }

  monitor.SetCaptureResolution(1280, 720);
  ASSERT_TRUE(monitor.GetCaptureResolution());
  EXPECT_EQ(monitor.GetCaptureResolution()->width(), 1280);
  EXPECT_EQ(monitor.GetCaptureResolution()->height(), 720);

  using L = BOJCaptureSystemPressureState::Level;
  struct PressureCase {
    BOJCaptureSystemPressureState state;
    int level;
    std::vector<int> factors;
  };
  const PressureCase pressures[] = {
      {{L::kShutdown, true, true, true}, 5, {2, 3, 4}},
      {{L::kNominal, false, false, false}, 1, {}},
      {{L::kFair, false, true, false}, 2, {3}},
      {{L::kSerious, true, false, true}, 3, {2, 4}},
      {{L::kCritical, false, false, true}, 4, {4}},
      {{L::kOther, true, false, false}, 0, {2}},
  };
  for (const PressureCase& c : pressures) {
    SCOPED_TRACE(c.level);
    monitor.SetSystemPressureState(c.state);
    auto got = monitor.GetSystemPressure();
    ASSERT_TRUE(got);
    EXPECT_EQ(static_cast<int>(got->level()), c.level);
    EXPECT_EQ(std::vector<int>(got->factors().begin(), got->factors().end()), c.factors);
  }
  monitor.SetSystemPressureState(std::nullopt);
  EXPECT_EQ(monitor.GetSystemPressure(), std::nullopt);
}

// Screen-size writes come from the main queue while the statistics code
// copies the device information.
TEST_F(BOJSystemMonitorTest, ConcurrentScreenSizeWritesAndReads) {
  BOJSystemMonitor monitor = makeMonitor();
  monitor.SetScreenSize(2, 1);
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!done) {
      const auto info = monitor.GetMobileDeviceInfo();
      if (info.screen_width() != 2 * info.screen_height()) ++torn;
      const auto area = monitor.GetCaptureResolution();
      if (area && area->width() != 2 * area->height()) ++torn;
    }
  });
  for (int i = 1; i < 20000; ++i) {
    monitor.SetScreenSize(2 * i, i);
    monitor.SetCaptureResolution(2 * i, i);
  }
  done = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0);
}

TEST(BOJDeviceLoadProviderTest, AnswersFromDeviceFacts) {
  using T = device::ThermalState;
  struct Case {
    const char* name;
    int cores, active;
    std::optional<double> cpu;
    T thermal;
    std::optional<int> activeOut, cpuOut;
    int thermalOut;
  };
  const Case cases[] = {
      {"busy and hot", 8, 6, 152.6, T::kSerious, 6, 153, 3},
      {"idle", 4, 4, 0.4, T::kNominal, 4, std::nullopt, 1},
      {"unknown", 0, 0, std::nullopt, T::kUnknown, std::nullopt, std::nullopt, 2},
      {"fair", 2, 1, 1.5, T::kFair, 1, 2, 2},
      {"critical", 2, 2, NAN, T::kCritical, 2, std::nullopt, 4},
  };
  auto fake = std::make_shared<device::FakeDevice>();
  BOJDeviceLoadProvider provider(fake->asDevice());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake->setCores(c.cores, c.active);
    fake->setCpuUsagePercent(c.cpu);
    fake->setThermalState(c.thermal);
    EXPECT_EQ(provider.number_of_cores(), c.cores);
    EXPECT_EQ(provider.active_cores(), c.activeOut);
    EXPECT_EQ(provider.cpu_usage_percent(), c.cpuOut);
    EXPECT_EQ(provider.thermal_state(), c.thermalOut);
    EXPECT_EQ(provider.reserved_1() + provider.reserved_2() + provider.reserved_3() + provider.reserved_4() +
                  provider.reserved_5(),
              0);
  }
}

// The monitor and load provider over the Linux readers, on a fake tree.
class BOJSystemOnDeviceTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "system-tree-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  void write(const std::string& rel, const std::string& text) {
    auto p = root_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::trunc) << text;
  }
  std::filesystem::path root_;
};

TEST_F(BOJSystemOnDeviceTreeTest, ReadingsAndGarbledFiles) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    int batteryPercent;
    bool onBattery;
    int thermal;
    std::optional<int> activeCores;
    std::optional<int> cpu;
  };
  const std::string stat = "1 (orvanda) R 0 1 1 0 -1 0 0 0 0 0 300 100 0 0 20 0 2 0 0 100 10 0\n";
  const Case cases[] = {
      {"laptop on battery",
       {{"sys/class/power_supply/BAT0/type", "Battery\n"},
        {"sys/class/power_supply/BAT0/status", "Discharging\n"},
        {"sys/class/power_supply/BAT0/capacity", "42\n"},
        {"sys/class/thermal/thermal_zone0/temp", "97000\n"},
        {"sys/class/thermal/thermal_zone0/trip_point_0_type", "hot\n"},
        {"sys/class/thermal/thermal_zone0/trip_point_0_temp", "95000\n"},
        {"sys/devices/system/cpu/online", "0-3\n"},
        {"proc/self/stat", stat},
        {"proc/uptime", "40.0 1.0\n"}},
       42, true, 3, 4, 10},
      {"desktop without battery or sensors", {{"proc/stat", "cpu 1\ncpu0 1\ncpu1 1\n"}}, -1, false, 2, 2,
       std::nullopt},
      {"garbled everything",
       {{"sys/class/power_supply/BAT0/type", "Battery\n"},
        {"sys/class/power_supply/BAT0/status", "\x01\x02"},
        {"sys/class/power_supply/BAT0/capacity", "-"},
        {"sys/class/thermal/thermal_zone0/temp", "hot"},
        {"sys/devices/system/cpu/online", "a-b"},
        {"proc/self/stat", "(((("},
        {"proc/uptime", "never"}},
       -1, false, 2, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    for (const auto& [rel, text] : c.files) write(rel, text);
    BOJSystemMonitorParams params;
    params.device = device::makeLinuxDevice(root_);
    BOJSystemMonitor monitor(nullptr, params);
    EXPECT_EQ(monitor.GetBatteryLevelPercent(), c.batteryPercent);
    EXPECT_EQ(monitor.IsOnBattery(), c.onBattery);
    BOJDeviceLoadProvider load(params.device);
    EXPECT_EQ(load.thermal_state(), c.thermal);
    EXPECT_EQ(load.active_cores(), c.activeCores);
    EXPECT_EQ(load.cpu_usage_percent(), c.cpu);
  }
}

}  // namespace
