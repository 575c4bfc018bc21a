#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsServiceImpl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <variant>

namespace {

using device_experiments_deps::MarrowickFlagPackage;
using device_experiments_deps::TUODeviceStableFlags;
using orvandakit_settings_deps::TUOFixedAppConfiguration;

// The package's defaults unless a value is set; counts reads.
class FakeDeviceStableFlags : public TUODeviceStableFlags {
 public:
  using Value = std::variant<bool, int64_t, double, std::string>;
#define TUO_DEVICE_STABLE_FLAG(type, property, flagName, defaultValue)          \
  type property() const override {                                              \
    ++reads;                                                                    \
    auto it = values.find(#property);                                           \
    return it == values.end() ? type(defaultValue) : std::get<type>(it->second); \
  }
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceStableFlagsTable.inc"
  std::string experimentIDsString() const override { return "ids"; }
  std::string package() const override { return "com.zintra.orvandakit.device.stable#app"; }

  std::map<std::string, Value> values;
  mutable std::atomic<int> reads{0};
};

class RecordingManager : public device_experiments_deps::MarrowickManager {
 public:
  void annotateBreakpadReports(const std::shared_ptr<MarrowickFlagPackage>& flags) override {
    breakpad.push_back(flags->package());
  }
  void annotateCrashpadReports(const std::shared_ptr<MarrowickFlagPackage>& flags) override {
    crashpad.push_back(flags->package());
  }
  std::vector<std::string> breakpad, crashpad;
};

struct Fixture {
  explicit Fixture(int64_t appIdentifier = 0, int64_t appChannel = 4) {
    box = std::make_shared<TUODeviceExperimentsServiceImpl::FlagsBox>([this] {
      ++lookups;
      return std::shared_ptr<TUODeviceStableFlags>(flags);
    });
    service = std::make_shared<TUODeviceExperimentsServiceImpl>(
        std::make_shared<TUOFixedAppConfiguration>(appIdentifier, appChannel), box, manager);
  }
  std::shared_ptr<FakeDeviceStableFlags> flags = std::make_shared<FakeDeviceStableFlags>();
  std::shared_ptr<RecordingManager> manager = std::make_shared<RecordingManager>();
  std::shared_ptr<TUODeviceExperimentsServiceImpl::FlagsBox> box;
  std::atomic<int> lookups{0};
  std::shared_ptr<TUODeviceExperimentsServiceImpl> service;
};

TEST(DeviceExperimentsTest, EmptyStoreAnswersThePackageDefaults) {
  Fixture f;
  EXPECT_EQ(f.service->rpcRetryMaxAttempts(), 3);
  EXPECT_DOUBLE_EQ(f.service->rpcRetryInitialDelaySeconds(), 1.0);
  EXPECT_DOUBLE_EQ(f.service->rpcRetryExponent(), 2.0);
  EXPECT_DOUBLE_EQ(f.service->widgetRefreshIntervalSeconds(), 1800.0);
  EXPECT_EQ(f.service->emojiFontVersion(), "14.0");
  EXPECT_EQ(f.service->stennicRolloutFlags(), "");
  EXPECT_EQ(f.service->maxNumberPendingLogs(), 20);
  EXPECT_EQ(f.service->audioScreenshareBufferSize(), 24000);
  EXPECT_FALSE(f.service->isBackgroundLogUploadEnabled());
}

TEST(DeviceExperimentsTest, StoredValuesAreReadAndConverted) {
  Fixture f;
  f.flags->values["Widgets__widget_refresh_interval_seconds"] = int64_t{900};
  f.flags->values["HevcEncode__enabled"] = true;
  f.flags->values["RolloutFlags__flags"] = std::string("a,b");
  EXPECT_DOUBLE_EQ(f.service->widgetRefreshIntervalSeconds(), 900.0);
  EXPECT_TRUE(f.service->isHEVCEncoderEnabled());
  EXPECT_EQ(f.service->stennicRolloutFlags(), "a,b");
}

TEST(DeviceExperimentsTest, RulesAndFixedAnswersNeitherLookUpThePackageNorAnnotate) {
  Fixture f(/*appIdentifier=*/5, /*appChannel=*/1);
  EXPECT_FALSE(f.service->isOnTheGoEnabled());
  EXPECT_TRUE(f.service->areWidgetsEnabled());
  EXPECT_FALSE(f.service->isNewUserEmailOptInFlagEnabled());
  EXPECT_TRUE(f.service->isGroupContactListEnabled());  // channel 1: true without reading
  EXPECT_EQ(f.lookups, 0);
  EXPECT_FALSE(f.service->hasReadFlagsOnce());
  EXPECT_TRUE(f.manager->breakpad.empty());
}

TEST(DeviceExperimentsTest, FirstFlagReadAnnotatesCrashReportsOnce) {
  Fixture f;
  f.service->isBackgroundLogUploadEnabled();
  f.service->isAudioScreenshareEnabled();
  f.service->rpcRetryExponent();
  EXPECT_EQ(f.lookups, 1);
  EXPECT_EQ(f.manager->breakpad, std::vector<std::string>{"com.zintra.orvandakit.device.stable#app"});
  EXPECT_EQ(f.manager->crashpad, f.manager->breakpad);
}

TEST(DeviceExperimentsTest, ConcurrentFirstReadsAnnotateOnceAndAgree) {
  Fixture f;
  f.flags->values["AudioScreenshare__buffer_size"] = int64_t{77};
  std::vector<std::thread> readers;
  std::atomic<int> wrong{0};
  for (int i = 0; i < 8; ++i) {
    readers.emplace_back([&] {
      if (f.service->audioScreenshareBufferSize() != 77) ++wrong;
    });
  }
  for (auto& t : readers) t.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(f.manager->breakpad.size(), 1u);
  EXPECT_EQ(f.flags->reads, 1);
}

TEST(DeviceExperimentsTest, AnswersAreCachedUntilAssigned) {
  Fixture f;
  EXPECT_FALSE(f.service->isGreenRoomNameEnabled());
  f.flags->values["GreenRoomName__enabled"] = true;  // committed later
  EXPECT_FALSE(f.service->isGreenRoomNameEnabled());
  f.service->set_isGreenRoomNameEnabled(true);
  EXPECT_TRUE(f.service->isGreenRoomNameEnabled());
}

TEST(DeviceExperimentsTest, GuestJoinsFollowBrakeThenAppConfiguration) {
  struct Case {
    bool brake;
    int64_t app, channel;
    bool expected;
  };
  const Case cases[] = {
      {true, 2, 1, false}, {true, 5, 1, false}, {false, 2, 2, true},  {false, 2, 1, true},
      {false, 2, 3, false}, {false, 5, 1, true}, {false, 5, 2, false}, {false, 3, 1, false},
  };
  for (const auto& c : cases) {
    Fixture f(c.app, c.channel);
    f.flags->values["GuestJoinsEmergencyBrake__enabled"] = c.brake;
    EXPECT_EQ(f.service->isGuestJoinsEnabled(), c.expected) << c.brake << " " << c.app << " " << c.channel;
    EXPECT_EQ(f.manager->breakpad.size(), 1u);
  }
}

TEST(DeviceExperimentsTest, AppRules) {
  struct Case {
    int64_t app, channel;
    bool emailOptIn, widgets;
  };
  const Case cases[] = {
      {0, 1, true, false}, {2, 4, true, false}, {2, 0, false, false}, {1, 2, false, false},
      {5, 2, false, true}, {5, 3, false, false},
  };
  for (const auto& c : cases) {
    Fixture f(c.app, c.channel);
    EXPECT_EQ(f.service->isNewUserEmailOptInFlagEnabled(), c.emailOptIn) << c.app << " " << c.channel;
    EXPECT_EQ(f.service->areWidgetsEnabled(), c.widgets) << c.app << " " << c.channel;
  }
}

TEST(DeviceExperimentsTest, ChannelOneOverrideOnlyAppliesOnChannelOne) {
  Fixture f(0, 2);
  f.flags->values["GroupContactList__enabled"] = true;
  EXPECT_TRUE(f.service->isGroupContactListEnabled());
  EXPECT_FALSE(f.service->isMessageReactionListEnabled());
}

TEST(DeviceExperimentsTest, PropertiesAreReachableByName) {
  Fixture f;
  EXPECT_EQ(std::get<int64_t>(*f.service->valueForSelector("rpcRetryMaxAttempts")), 3);
  EXPECT_EQ(std::get<std::string>(*f.service->valueForSelector("emojiFontVersion")), "14.0");
  EXPECT_FALSE(f.service->valueForSelector("noSuchProperty"));
  EXPECT_TRUE(TUODeviceExperimentsServiceImpl::respondsToSelector("isIntentToJoinMetricsExtensionEnabled"));
}

}  // namespace
