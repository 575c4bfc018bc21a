#include "platform/device/LinuxDevice.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <map>

#include "platform/device/testing/FakeDevice.h"
#include "platform/dispatch/Clock.h"

namespace platform::device {
namespace {

namespace fs = std::filesystem;

// A throw-away root laid out like /proc, /sys and /etc.
class DeviceTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "device-tree-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
  }
  void TearDown() override { fs::remove_all(root_); }

  void write(const std::string& rel, const std::string& text) {
    fs::path p = root_ / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
  }
  void remove(const std::string& rel) { fs::remove_all(root_ / rel); }

  // A stat line with the given command, CPU ticks, priority and start ticks.
  static std::string stat(const std::string& comm, int utime, int stime, int priority, int start) {
    return "42 (" + comm + ") S 1 42 42 0 -1 4194560 100 0 0 0 " + std::to_string(utime) + " " +
           std::to_string(stime) + " 0 0 " + std::to_string(priority) + " 0 3 0 " + std::to_string(start) +
           " 1000 200 18446744073709551615\n";
  }

  fs::path root_;
};

TEST_F(DeviceTreeTest, ProcessCpuUsageFromStatAndUptime) {
  struct Case {
    const char* name;
    std::string stat;
    std::string uptime;
    std::optional<double> expected;
  };
  // 100 ticks per second: 50 + 50 ticks over the 10 s since start at tick 1000.
  const Case cases[] = {
      {"plain", stat("orvanda", 50, 50, 20, 1000), "20.00 80.00\n", 10.0},
      {"name with spaces and parens", stat("a) (b c", 150, 50, 20, 1000), "20.00 1.0\n", 20.0},
      {"garbled ticks", "42 (x) S 1 42 42 0 -1 4194560 100 0 0 0 1x 2 0 0 20 0 3 0 1000 1000 200\n", "20.0\n",
       std::nullopt},
      {"truncated", "42 (x) S 1 2 3\n", "20.0\n", std::nullopt},
      {"no parenthesis", "42 x S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22\n", "20.0\n", std::nullopt},
      {"garbled uptime", stat("x", 1, 1, 20, 0), "soon\n", std::nullopt},
      {"empty files", "", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write("proc/self/stat", c.stat);
    write("proc/uptime", c.uptime);
    LinuxProcessStatistics stats(root_, 100);
    auto got = stats.cpuUsagePercent();
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_NEAR(*got, *c.expected, 1e-9);
    }
  }
  remove("proc");
  EXPECT_EQ(LinuxProcessStatistics(root_, 100).cpuUsagePercent(), std::nullopt);
}

TEST_F(DeviceTreeTest, LaterCpuReadingsMeasureSinceThePreviousOne) {
  write("proc/self/stat", stat("orvanda", 100, 0, 20, 0));
  write("proc/uptime", "10.0 0\n");
  LinuxProcessStatistics stats(root_, 100);
  EXPECT_NEAR(*stats.cpuUsagePercent(), 10.0, 1e-9);
  write("proc/self/stat", stat("orvanda", 250, 50, 20, 0));
  write("proc/uptime", "12.0 0\n");
  EXPECT_NEAR(*stats.cpuUsagePercent(), 100.0, 1e-9);
  // No time passed: no usage rather than a division by zero.
  EXPECT_EQ(*stats.cpuUsagePercent(), 0.0);
}

TEST_F(DeviceTreeTest, ThreadsListNamesPrioritiesAndCpuAndSkipGarbledEntries) {
  write("proc/uptime", "10.0 0\n");
  write("proc/self/task/42/stat", stat("main", 100, 0, 20, 0));
  write("proc/self/task/42/comm", "main\n");
  write("proc/self/task/7/stat", stat("worker 1", 10, 10, 10, 500));
  write("proc/self/task/7/comm", "worker 1\n");
  write("proc/self/task/9/stat", "garbage");
  write("proc/self/task/notanumber/stat", stat("x", 1, 1, 1, 1));
  write("proc/self/task/11/stat", stat("nameless", 0, 0, 20, 0));
  LinuxProcessStatistics stats(root_, 100);
  auto threads = stats.threads();
  ASSERT_TRUE(threads);
  ASSERT_EQ(threads->size(), 3u);
  EXPECT_EQ((*threads)[0], (ThreadSample{7, "worker 1", 4.0, 10}));
  EXPECT_EQ((*threads)[1], (ThreadSample{11, "", 0.0, 20}));
  EXPECT_EQ((*threads)[2], (ThreadSample{42, "main", 10.0, 20}));

  write("proc/uptime", "11.0 0\n");
  write("proc/self/task/42/stat", stat("main", 150, 0, 20, 0));
  threads = stats.threads();
  ASSERT_TRUE(threads);
  EXPECT_NEAR((*threads)[2].cpuPercent, 50.0, 1e-9);
  EXPECT_EQ((*threads)[0].cpuPercent, 0.0);

  remove("proc/self/task");
  EXPECT_EQ(stats.threads(), std::nullopt);
}

TEST_F(DeviceTreeTest, ResidentBytesFromStatus) {
  const std::pair<std::string, std::optional<uint64_t>> cases[] = {
      {"Name:\torvanda\nVmRSS:\t    2048 kB\nThreads: 3\n", 2048u * 1024},
      {"VmRSS: 0 kB\n", 0u},
      {"Name:\torvanda\n", std::nullopt},
      {"VmRSS: lots kB\n", std::nullopt},
      {"VmRSS: 12 MB\n", std::nullopt},
      {"VmRSS: 99999999999999999999 kB\n", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    write("proc/self/status", text);
    EXPECT_EQ(LinuxProcessStatistics(root_, 100).residentBytes(), expected);
  }
}

TEST_F(DeviceTreeTest, CoreCountsFromCpuListsWithProcStatFallback) {
  struct Case {
    std::optional<std::string> possible, online;
    int cores, active;
  };
  const std::string procStat = "cpu  1 2 3\ncpu0 1 2 3\ncpu1 1 2 3\ncpu2 1 2 3\nintr 5\n";
  const Case cases[] = {
      {"0-7\n", "0-3\n", 8, 4},
      {"0,2-3,8\n", "0\n", 4, 1},
      {"garbled", "3-1", 3, 3},
      {std::nullopt, std::nullopt, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.possible.value_or("(none)"));
    remove("sys");
    write("proc/stat", procStat);
    if (c.possible) write("sys/devices/system/cpu/possible", *c.possible);
    if (c.online) write("sys/devices/system/cpu/online", *c.online);
    LinuxSystemStatistics stats(root_);
    EXPECT_EQ(stats.numberOfCores(), c.cores);
    EXPECT_EQ(stats.activeCores(), c.active);
  }
  remove("proc");
  EXPECT_EQ(LinuxSystemStatistics(root_).numberOfCores(), 0);
}

TEST_F(DeviceTreeTest, MemoryFromMeminfo) {
  const std::pair<std::string, std::optional<MemoryInfo>> cases[] = {
      {"MemTotal: 1000 kB\nMemFree: 100 kB\nMemAvailable: 600 kB\nActive: 300 kB\nInactive: 200 kB\n",
       MemoryInfo{1024000, 102400, 614400, 307200, 204800}},
      // Old kernels have no MemAvailable.
      {"MemTotal: 1000 kB\nMemFree: 100 kB\n", MemoryInfo{1024000, 102400, 102400, 0, 0}},
      {"MemTotal: 1000 kB\nMemFree: many kB\n", std::nullopt},
      {"MemFree: 100 kB\n", std::nullopt},
      {"\x01\x02garbage", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    write("proc/meminfo", text);
    EXPECT_EQ(LinuxSystemStatistics(root_).memory(), expected);
  }
}

TEST_F(DeviceTreeTest, ThermalStateFromTheHottestZone) {
  struct Zone {
    std::string temp;
    std::vector<std::pair<std::string, std::string>> trips;  // type, temp
  };
  const std::vector<std::pair<std::string, std::string>> laptopTrips = {
      {"passive", "80000\n"}, {"hot", "95000\n"}, {"critical", "105000\n"}, {"active", "60000\n"}};
  struct Case {
    const char* name;
    std::vector<Zone> zones;
    ThermalState expected;
  };
  const Case cases[] = {
      {"no zones", {}, ThermalState::kUnknown},
      {"cool", {{"45000\n", laptopTrips}}, ThermalState::kNominal},
      {"at passive", {{"80000\n", laptopTrips}}, ThermalState::kFair},
      {"hot", {{"96000\n", laptopTrips}}, ThermalState::kSerious},
      {"critical", {{"105000\n", laptopTrips}}, ThermalState::kCritical},
      {"no trip points", {{"99000\n", {}}}, ThermalState::kNominal},
      {"disabled trip", {{"50000\n", {{"critical", "0\n"}}}}, ThermalState::kNominal},
      {"garbled temperature", {{"warm\n", laptopTrips}}, ThermalState::kUnknown},
      {"garbled trip", {{"99000\n", {{"passive", "x\n"}, {"hot", "95000\n"}}}}, ThermalState::kSerious},
      {"hottest of two", {{"45000\n", laptopTrips}, {"81000\n", laptopTrips}}, ThermalState::kFair},
      {"one readable of two", {{"", laptopTrips}, {"45000\n", laptopTrips}}, ThermalState::kNominal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    remove("sys");
    write("sys/class/thermal/cooling_device0/type", "Processor\n");
    for (size_t z = 0; z < c.zones.size(); ++z) {
      const std::string dir = "sys/class/thermal/thermal_zone" + std::to_string(z) + "/";
      write(dir + "temp", c.zones[z].temp);
      for (size_t t = 0; t < c.zones[z].trips.size(); ++t) {
        write(dir + "trip_point_" + std::to_string(t) + "_type", c.zones[z].trips[t].first + "\n");
        write(dir + "trip_point_" + std::to_string(t) + "_temp", c.zones[z].trips[t].second);
      }
    }
    EXPECT_EQ(LinuxThermalSource(root_).thermalState(), c.expected);
  }
  remove("sys");
  EXPECT_EQ(LinuxThermalSource(root_).thermalState(), ThermalState::kUnknown);
}

TEST_F(DeviceTreeTest, BatteryAndLowPowerModeFromPowerSupplies) {
  using Files = std::map<std::string, std::string>;
  struct Case {
    const char* name;
    Files files;
    BatteryStatus battery;
    bool lowPower;
  };
  const Case cases[] = {
      {"no supplies", {}, {BatteryState::kUnknown, -1}, false},
      {"mains only", {{"AC/type", "Mains"}, {"AC/online", "1"}}, {BatteryState::kUnknown, -1}, false},
      {"discharging",
       {{"BAT0/type", "Battery"}, {"BAT0/status", "Discharging"}, {"BAT0/capacity", "57"}},
       {BatteryState::kUnplugged, 0.57},
       false},
      {"charging", {{"BAT0/type", "Battery"}, {"BAT0/status", "Charging"}, {"BAT0/capacity", "3"}},
       {BatteryState::kCharging, 0.03}, false},
      {"plugged, held", {{"BAT0/type", "Battery"}, {"BAT0/status", "Not charging"}, {"BAT0/capacity", "80"}},
       {BatteryState::kCharging, 0.8}, false},
      {"full", {{"BAT0/type", "Battery"}, {"BAT0/status", "Full"}, {"BAT0/capacity", "100"}},
       {BatteryState::kFull, 1.0}, false},
      {"garbled", {{"BAT0/type", "Battery"}, {"BAT0/status", "\xff\xfe"}, {"BAT0/capacity", "lots"}},
       {BatteryState::kUnknown, -1}, false},
      {"capacity out of range", {{"BAT0/type", "Battery"}, {"BAT0/status", "Discharging"}, {"BAT0/capacity", "250"}},
       {BatteryState::kUnplugged, -1}, false},
      {"mouse battery only",
       {{"hid-mouse/type", "Battery"}, {"hid-mouse/scope", "Device"}, {"hid-mouse/status", "Discharging"},
        {"hid-mouse/capacity", "5"}, {"hid-mouse/capacity_level", "Critical"}},
       {BatteryState::kUnknown, -1},
       false},
      {"absent battery", {{"BAT0/type", "Battery"}, {"BAT0/present", "0"}, {"BAT0/status", "Discharging"}},
       {BatteryState::kUnknown, -1}, false},
      {"discharging and low",
       {{"BAT0/type", "Battery"}, {"BAT0/status", "Discharging"}, {"BAT0/capacity", "4"}, {"BAT0/capacity_level", "Low"}},
       {BatteryState::kUnplugged, 0.04},
       true},
      {"charging and low",
       {{"BAT0/type", "Battery"}, {"BAT0/status", "Charging"}, {"BAT0/capacity", "4"}, {"BAT0/capacity_level", "Low"}},
       {BatteryState::kCharging, 0.04},
       false},
      {"power-saver profile", {{"@profile", "low-power\n"}}, {BatteryState::kUnknown, -1}, true},
      {"balanced profile", {{"@profile", "balanced\n"}}, {BatteryState::kUnknown, -1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    remove("sys");
    for (const auto& [rel, text] : c.files) {
      if (rel == "@profile") write("sys/firmware/acpi/platform_profile", text);
      else write("sys/class/power_supply/" + rel, text + "\n");
    }
    LinuxPowerSource power(root_);
    EXPECT_EQ(power.battery().state, c.battery.state);
    EXPECT_NEAR(power.battery().level, c.battery.level, 1e-9);
    EXPECT_EQ(power.lowPowerMode(), c.lowPower);
  }
}

TEST_F(DeviceTreeTest, LowPowerModeObserversHearOfChangesWhilePolling) {
  auto clock = std::make_shared<dispatch::ManualClock>();
  LinuxPowerSource power(root_, clock, std::chrono::seconds(10));
  int calls = 0;
  auto token = power.observeLowPowerModeChanges([&] { ++calls; });
  ASSERT_TRUE(token);

  clock->advance(std::chrono::seconds(10));
  EXPECT_EQ(calls, 0) << "no change, no call";
  write("sys/firmware/acpi/platform_profile", "low-power\n");
  clock->advance(std::chrono::seconds(9));
  EXPECT_EQ(calls, 0);
  clock->advance(std::chrono::seconds(1));
  EXPECT_EQ(calls, 1);
  write("sys/firmware/acpi/platform_profile", "garbled\xff");
  clock->advance(std::chrono::seconds(10));
  EXPECT_EQ(calls, 2);

  token.reset();
  write("sys/firmware/acpi/platform_profile", "low-power\n");
  clock->advance(std::chrono::seconds(10));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(clock->pendingTimers(), 0u) << "polling stops with the last observer";
}

TEST_F(DeviceTreeTest, IdentityFromUnameAndOsRelease) {
  const LinuxDeviceIdentity::Uname uname{"Linux", "6.1.0-13-amd64", "x86_64"};
  struct Case {
    const char* name;
    std::optional<std::string> etc, usrLib;
    std::string osName, osVersion;
  };
  const Case cases[] = {
      {"quoted", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n",
       std::nullopt, "Debian GNU/Linux", "12"},
      {"bare and single-quoted", "NAME=Fedora\nVERSION_ID='39'\n", std::nullopt, "Fedora", "39"},
      {"escapes", "NAME=\"My \\\"Linux\\\"\"\n", std::nullopt, "My \"Linux\"", ""},
      {"fallback to usr/lib", std::nullopt, "NAME=Arch\n", "Arch", ""},
      {"garbled", "\x01\x02=\n=\nNAME\n", std::nullopt, "", ""},
      {"none", std::nullopt, std::nullopt, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    remove("etc");
    remove("usr");
    if (c.etc) write("etc/os-release", *c.etc);
    if (c.usrLib) write("usr/lib/os-release", *c.usrLib);
    LinuxDeviceIdentity identity(root_, {800, 600}, uname);
    EXPECT_EQ(identity.osName(), c.osName);
    EXPECT_EQ(identity.osVersion(), c.osVersion);
    EXPECT_EQ(identity.modelIdentifier(), "x86_64");
    EXPECT_EQ(identity.systemName(), "Linux");
    EXPECT_EQ(identity.kernelRelease(), "6.1.0-13-amd64");
    EXPECT_EQ(identity.screenSize(), (ScreenSize{800, 600}));
  }
  EXPECT_FALSE(LinuxDeviceIdentity().modelIdentifier().empty()) << "the host's uname";
}

TEST(DefaultDeviceTest, TestDeviceReplacesTheHostsAndFillsGapsFromIt) {
  auto fake = std::make_shared<FakeDevice>();
  fake->setModelIdentifier("test-model");
  Device partial = fake->asDevice();
  partial.thermal = nullptr;
  setDefaultDeviceForTesting(partial);
  Device d = defaultDevice();
  EXPECT_EQ(d.identity->modelIdentifier(), "test-model");
  ASSERT_TRUE(d.thermal);
  EXPECT_NE(d.thermal.get(), static_cast<ThermalSource*>(fake.get()));
  setDefaultDeviceForTesting(std::nullopt);
  EXPECT_NE(defaultDevice().identity.get(), static_cast<DeviceIdentity*>(fake.get()));
}

}  // namespace
}  // namespace platform::device
