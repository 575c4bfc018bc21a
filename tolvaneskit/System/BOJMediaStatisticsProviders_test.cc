#include "tolvaneskit/System/BOJMediaStatisticsProviders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "protos/wire/call_log.pb.h"
#include "tolvaneskit/System/testing/FakeMediaStatisticsSource.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct FrameRateReadings {
  std::optional<float> inputFps, inputStdDev, outputFps, outputStdDev, outputSpacingMax;
  bool operator==(const FrameRateReadings&) const = default;
};

FrameRateReadings readFrameRates(BOJFrameRateProvider& provider, const std::string& id) {
  return {provider.input_fps(id), provider.input_frame_time_std_dev_ms(id), provider.output_fps(id),
          provider.output_frame_time_std_dev_ms(id), provider.output_frame_spacing_max_ms(id)};
}

TEST(BOJMediaStatisticsProvidersTest, FrameRatesOfTheNamedStreamOrUnknown) {
  struct Case {
    const char* name;
    FakeMediaStatisticsSource::Stream stream;
    std::string askedID;
    FrameRateReadings expected;
  };
  const auto tracker = [](float fps, float stdDev, float spacing) {
    return std::make_shared<FakeFrameRateTracker>(fps, stdDev, spacing);
  };
  const Case cases[] = {
      {"both trackers", {nullptr, tracker(30, 2.5f, 40), tracker(24, 4, 80)}, "p1", {30.f, 2.5f, 24.f, 4.f, 80.f}},
      {"other stream", {nullptr, tracker(30, 2.5f, 40), tracker(24, 4, 80)}, "p2", {}},
      {"empty id", {nullptr, tracker(30, 2.5f, 40), tracker(24, 4, 80)}, "", {}},
      {"output tracker only", {nullptr, nullptr, tracker(15, 1, 70)}, "p1", {{}, {}, 15.f, 1.f, 70.f}},
      {"input tracker only", {nullptr, tracker(15, 1, 70), nullptr}, "p1", {15.f, 1.f, {}, {}, {}}},
      {"zero is a measurement", {nullptr, tracker(0, 0, 0), nullptr}, "p1", {0.f, 0.f, {}, {}, {}}},
      {"not finite or negative", {nullptr, tracker(kNaN, kInf, 1), tracker(-1, -kInf, kNaN)}, "p1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto media = std::make_shared<FakeMediaStatisticsSource>();
    media->setStream("p1", c.stream);
    BOJFrameRateProvider provider(media);
    EXPECT_EQ(readFrameRates(provider, c.askedID), c.expected);
  }
}

TEST(BOJMediaStatisticsProvidersTest, EverythingUnknownWithoutTheMediaSide) {
  auto media = std::make_shared<FakeMediaStatisticsSource>();
  media->setStream("p1", {std::make_shared<FakeDelayTracker>(), std::make_shared<FakeFrameRateTracker>(30, 1, 1),
                          std::make_shared<FakeFrameRateTracker>(30, 1, 1)});
  media->brightness.add(50);
  const std::weak_ptr<BOJMediaStatisticsSource> weak = media;
  BOJCameraStatsProvider camera(weak);
  BOJStreamLatencyProvider latency(weak);
  BOJFrameRateProvider frameRate(weak);
  BOJEffectsStatsProvider effects(weak);
  ASSERT_TRUE(camera.GetBrightnessHistogram().has_value());
  media.reset();  // the call disconnected

  EXPECT_FALSE(camera.GetBrightnessHistogram().has_value());
  camera.ResetBrightnessHistogram();
  EXPECT_FALSE(latency.GetOneWayDelayHistogram("p1").has_value());
  EXPECT_EQ(readFrameRates(frameRate, "p1"), FrameRateReadings{});
  EXPECT_TRUE(effects.available_effects().empty());
  EXPECT_TRUE(effects.applied_time_seconds_by_effect_id().empty());
  EXPECT_FALSE(effects.frame_interval_histogram().has_value());
  effects.ResetHistograms();

  BOJCameraStatsProvider neverSet{std::weak_ptr<BOJMediaStatisticsSource>()};
  EXPECT_FALSE(neverSet.GetBrightnessHistogram().has_value());
}

TEST(BOJMediaStatisticsProvidersTest, OneWayDelayReadStartsANewPeriod) {
  auto media = std::make_shared<FakeMediaStatisticsSource>();
  auto delay = std::make_shared<FakeDelayTracker>();
  media->setStream("p1", {delay, nullptr, nullptr});
  BOJStreamLatencyProvider provider(media);

  EXPECT_FALSE(provider.GetOneWayDelayHistogram("p1").has_value());
  delay->samples.add(20);
  delay->samples.add(60);
  const std::optional<Histogram> first = provider.GetOneWayDelayHistogram("p1");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->count(), 2);
  EXPECT_EQ(first->minimum(), 20);
  EXPECT_EQ(first->maximum(), 60);
  EXPECT_EQ(first->mean(), 40);
  EXPECT_FALSE(provider.GetOneWayDelayHistogram("p1").has_value());
  delay->samples.add(5);
  ASSERT_TRUE(provider.GetOneWayDelayHistogram("p1").has_value());

  EXPECT_FALSE(provider.GetOneWayDelayHistogram("unknown").has_value());
  EXPECT_FALSE(provider.reserved_1("p1").has_value());
  EXPECT_FALSE(provider.reserved_2("p1").has_value());
  EXPECT_FALSE(provider.reserved_3("p1").has_value());
}

TEST(BOJMediaStatisticsProvidersTest, BrightnessAndEffectsHistogramsStayUntilReset) {
  auto media = std::make_shared<FakeMediaStatisticsSource>();
  auto frames = std::make_shared<FakeVideoFrameInfoTracker>();
  media->setVideoFrameInfoTracker(frames);
  BOJCameraStatsProvider camera(media);
  BOJEffectsStatsProvider effects(media);

  EXPECT_FALSE(camera.GetBrightnessHistogram().has_value());
  EXPECT_FALSE(effects.frame_output_latency_histogram().has_value());
  EXPECT_FALSE(effects.frame_interval_histogram().has_value());

  media->brightness.add(55);
  frames->outputLatency.add(12);
  frames->interval.add(33);
  frames->interval.add(34);
  for (int read = 0; read < 2; ++read) {
    SCOPED_TRACE(read);
    ASSERT_TRUE(camera.GetBrightnessHistogram().has_value());
    EXPECT_EQ(camera.GetBrightnessHistogram()->maximum(), 55);
    ASSERT_TRUE(effects.frame_output_latency_histogram().has_value());
    EXPECT_EQ(effects.frame_output_latency_histogram()->count(), 1);
    ASSERT_TRUE(effects.frame_interval_histogram().has_value());
    EXPECT_EQ(effects.frame_interval_histogram()->count(), 2);
  }

  camera.ResetBrightnessHistogram();
  effects.ResetHistograms();
  EXPECT_FALSE(camera.GetBrightnessHistogram().has_value());
  EXPECT_FALSE(effects.frame_output_latency_histogram().has_value());
  EXPECT_FALSE(effects.frame_interval_histogram().has_value());
}

// A source whose histogram messages are malformed (negative or missing
// count) reports nothing rather than a bogus reading.
TEST(BOJMediaStatisticsProvidersTest, MalformedHistogramsAreUnknown) {
  class BadDelayTracker : public BOJDelayTracker {
   public:
    explicit BadDelayTracker(Histogram h) : h_(std::move(h)) {}
    Histogram takeHistogram() override { return h_; }

   private:
    Histogram h_;
  };
  Histogram negative;
  negative.set_count(-3);
  negative.set_maximum(9);
  Histogram noCount;
  noCount.set_maximum(9);
  for (const Histogram& h : {negative, noCount}) {
    SCOPED_TRACE(h.ShortDebugString());
    auto media = std::make_shared<FakeMediaStatisticsSource>();
    media->setStream("p1", {std::make_shared<BadDelayTracker>(h), nullptr, nullptr});
    BOJStreamLatencyProvider provider(media);
    EXPECT_FALSE(provider.GetOneWayDelayHistogram("p1").has_value());
  }
}

TEST(BOJMediaStatisticsProvidersTest, EffectsListsFromTheTrackerOrEmpty) {
  auto media = std::make_shared<FakeMediaStatisticsSource>();
  BOJEffectsStatsProvider provider(media);
  EXPECT_TRUE(provider.available_effects().empty());
  EXPECT_TRUE(provider.requested_backend_effects().empty());

  auto frames = std::make_shared<FakeVideoFrameInfoTracker>();
  frames->setEffects({"blur", "background"}, {"e1", "e2"}, {"blur"}, {"relight"},
                     {{"e1", 12.5}, {"e2", -1}, {"e3", std::nan("")}, {"e4", HUGE_VAL}, {"e5", 0}});
  media->setVideoFrameInfoTracker(frames);
  EXPECT_EQ(provider.available_effects(), (std::vector<std::string>{"blur", "background"}));
  EXPECT_EQ(provider.available_effect_ids(), (std::vector<std::string>{"e1", "e2"}));
  EXPECT_EQ(provider.active_effects(), (std::vector<std::string>{"blur"}));
  EXPECT_TRUE(provider.reserved_list().empty());
  EXPECT_EQ(provider.requested_backend_effects(), (std::vector<std::string>{"relight"}));
  EXPECT_EQ(provider.applied_time_seconds_by_effect_id(), (std::map<std::string, double>{{"e1", 12.5}, {"e5", 0}}));
}

TEST(BOJMediaStatisticsProvidersTest, LayoutAndLiveSharingFromTheirSources) {
  class FakeLayout : public BOJLayoutStatsSource {
   public:
    int32_t layout() const override { return 4; }
    int32_t pipType() const override { return 2; }
    std::set<std::string> visibleParticipantIDs() const override { return {"p1", "p2"}; }
  };
  class FakeLiveSharing : public BOJLiveSharingStatsSource {
   public:
    LiveSharingStats liveSharingStats() const override {
      LiveSharingStats stats;
      stats.set_activity_name("quiz");
      stats.set_lamport_value(7);
      return stats;
    }
  };

  BOJLayoutStatsProvider layout(std::make_shared<FakeLayout>());
  EXPECT_FALSE(layout.reserved().has_value());
  EXPECT_EQ(layout.layout(), 4);
  EXPECT_EQ(layout.pip_type(), 2);
  EXPECT_EQ(layout.visible_participant_ids(), (std::set<std::string>{"p1", "p2"}));
  BOJLayoutStatsProvider noLayout(nullptr);
  EXPECT_EQ(noLayout.layout(), 0);
  EXPECT_TRUE(noLayout.visible_participant_ids().empty());

  const std::optional<LiveSharingStats> stats =
      BOJLiveSharingStatisticsProvider(std::make_shared<FakeLiveSharing>()).GetLiveSharingStats();
  ASSERT_TRUE(stats.has_value());
  EXPECT_EQ(stats->activity_name(), "quiz");
  EXPECT_EQ(stats->lamport_value(), 7);
  const std::optional<LiveSharingStats> empty = BOJLiveSharingStatisticsProvider(nullptr).GetLiveSharingStats();
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->ByteSizeLong(), 0u);
}

}  // namespace
