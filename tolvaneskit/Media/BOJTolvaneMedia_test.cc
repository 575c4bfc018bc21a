#include "tolvaneskit/Media/BOJTolvaneMedia.h"

#include <api/video_codecs/sdp_video_format.h>
#include <api/video_codecs/video_decoder_factory.h>
#include <api/video_codecs/video_encoder.h>
#include <api/video_codecs/video_encoder_factory.h>
#include <gtest/gtest.h>
#include <p2p/base/port_allocator.h>
#include <rtc_base/thread.h>

#include <api/video/i420_buffer.h>
#include <api/video/video_frame.h>

#include <atomic>
#include <thread>

#include "communication/stennic/testing/fake_media_session.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/rtc/LoopbackPortAllocator.h"
#include "platform/rtc/testing/ManualTaskQueue.h"
#include "protos/wire/call_log.pb.h"
#include "protos/wire/chat/logging/log_request.pb.h"
#include "tolvaneskit/Analytics/Impressions/BOJImpressionReporter.h"
#include "tolvaneskit/Analytics/testing/FakeBramwispManager.h"
#include "tolvaneskit/Media/BOJMediaVideoTrackSource.h"
#include "tolvaneskit/Signaling/Thread/BOJSharedSignalingThread.h"
#include "tolvaneskit/System/BOJMediaStatisticsProviders.h"

namespace {

using platform::dispatch::MainRunLoop;

class MediaTestSignaling : public BOJTolvaneMediaSignaling {
 public:
  void beginVideoRequestGroup() override { calls.push_back("begin"); }
  void endVideoRequestGroup() override { calls.push_back("end"); }
  std::vector<std::string> calls;
};

class MediaTestRenderer : public BOJRemoteVideoRenderer, public BOJLocalVideoRenderer {
 public:
  void checkForSkippedFrames() override { ++checks; }
  void renderLocalVideoFrame(const webrtc::VideoFrame&, bool mirrored) override { mirroredFrames += mirrored; }
  int checks = 0;
  int mirroredFrames = 0;
};

class MediaTestSubscriber : public PSObject {
 public:
  int screencastEvents = 0;
};

class BOJTolvaneMediaTest : public ::testing::Test {
 protected:
  void SetUp() override { MainRunLoop::markMainThread(); }

  std::shared_ptr<BOJTolvaneMedia> makeMedia(BOJTolvaneConfigurationBuilder builder = {},
                                             BOJTolvaneMediaOptions options = {}) {
    return BOJTolvaneMedia::make(builder.build(), nullptr, thread_, std::move(options));
  }

  platform::rtc::ManualTaskQueue queue_;
  BOJSharedSignalingThread thread_{&queue_};
};

TEST_F(BOJTolvaneMediaTest, EngineThreadsFollowTheNetworkThreadSwitch) {
  for (bool separate : {false, true}) {
    SCOPED_TRACE(separate);
    BOJTolvaneConfigurationBuilder builder;
    builder.useSeparateNetworkThread = separate;
    auto media = makeMedia(builder);
    ASSERT_NE(media->workerThread(), nullptr);
    EXPECT_EQ(media->workerThread()->name(), "Stennic Worker");
    if (separate) {
      ASSERT_NE(media->networkThread(), media->workerThread());
      EXPECT_EQ(media->networkThread()->name(), "Stennic Network");
    } else {
      EXPECT_EQ(media->networkThread(), media->workerThread());
    }
  }
}

TEST_F(BOJTolvaneMediaTest, CellularInterfacesAreIgnoredOnlyWhenCellularIsNotAllowed) {
  for (bool allowed : {true, false}) {
    SCOPED_TRACE(allowed);
    BOJTolvaneConfigurationBuilder builder;
    builder.allowCellularUsage = allowed;
    auto media = makeMedia(builder);
    std::vector<std::string> expected;
    if (!allowed) expected = {"pdp_ip0", "pdp_ip1", "pdp_ip2", "pdp_ip3"};
    EXPECT_EQ(media->ignoredNetworkInterfaces(), expected);
  }
}

TEST_F(BOJTolvaneMediaTest, PortAllocatorsAndCodecFactoriesAreMade) {
  for (bool injectable : {false, true}) {
    SCOPED_TRACE(injectable);
    BOJTolvaneConfigurationBuilder builder;
    builder.useInjectableVideoEncoders = injectable;
    builder.useInjectableVideoDecoders = injectable;
    auto media = makeMedia(builder, {.loopbackOnly = true, .stunHosts = {}});
    EXPECT_NE(media->createPortAllocator(), nullptr);
    auto encoders = media->createVideoEncoderFactory();
    auto decoders = media->createVideoDecoderFactory();
    ASSERT_NE(encoders, nullptr);
    ASSERT_NE(decoders, nullptr);
    bool hasVP8 = false;
    for (const auto& format : encoders->GetSupportedFormats()) {
      EXPECT_NE(format.name, "AV1") << "the engine cannot make AV1";
      hasVP8 |= format.name == "VP8";
    }
    EXPECT_TRUE(hasVP8);
    if (injectable) {
      EXPECT_TRUE(encoders->QueryCodecSupport(webrtc::SdpVideoFormat("VP8"), absl::nullopt).is_supported);
      EXPECT_FALSE(encoders->QueryCodecSupport(webrtc::SdpVideoFormat("VP8"), "L1T2").is_supported);
      EXPECT_FALSE(encoders->QueryCodecSupport(webrtc::SdpVideoFormat("H263"), absl::nullopt).is_supported);
      EXPECT_NE(encoders->CreateVideoEncoder(webrtc::SdpVideoFormat("VP8")), nullptr);
    }
  }
}

// Loopback-only media never gathers on the any-address ports the engine
// configuration turns on; the allocator type is what drops them.
TEST_F(BOJTolvaneMediaTest, OnlyLoopbackMediaMakesLoopbackAllocators) {
  for (bool loopback : {false, true}) {
    SCOPED_TRACE(loopback);
    auto media = makeMedia({}, {.loopbackOnly = loopback, .stunHosts = {}});
    auto allocator = media->createPortAllocator();
    EXPECT_EQ(dynamic_cast<platform::rtc::LoopbackPortAllocator*>(allocator.get()) != nullptr, loopback);
  }
}

struct BatchCase {
  const char* name;
  bool batch;
  std::vector<std::string> schedules;
  std::vector<std::string> groupCalls;
  int updatesOfA;
};

TEST_F(BOJTolvaneMediaTest, ViewRequestsAreBatchedOncePerMainQueueTurn) {
  const BatchCase cases[] = {
      {"batched, repeated id collapses", true, {"a", "a"}, {"begin", "end"}, 1},
      {"batched, two ids in one group", true, {"a", "b"}, {"begin", "end"}, 1},
      {"unbatched, each sent at once", false, {"a", "a"}, {}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BOJTolvaneConfigurationBuilder builder;
    builder.shouldBatchViewRequests = c.batch;
    auto media = makeMedia(builder);
    auto signaling = std::make_shared<MediaTestSignaling>();
    media->setSignaling(std::weak_ptr<BOJTolvaneMediaSignaling>(signaling));
    auto a = media->streamForParticipantID("a");
    media->streamForParticipantID("b");
    for (const auto& id : c.schedules) media->scheduleViewRequestForParticipantID(id);
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(signaling->calls, c.groupCalls);
    EXPECT_EQ(a->viewRequestUpdates(), c.updatesOfA);
    EXPECT_TRUE(media->pendingViewRequests().empty());
  }
}

TEST_F(BOJTolvaneMediaTest, StreamsLiveWhileTheyHaveARendererOrARemoteSource) {
  auto media = makeMedia();
  auto renderer = std::make_shared<MediaTestRenderer>();

  media->removeRemoteVideoRenderer(renderer, "nobody");
  EXPECT_TRUE(media->videoStreams().empty());

  // The remote source arrives from the signalling thread.
  auto source = rtc::make_ref_counted<stennic::testing::FakeRemoteVideoSource>("endpoint", "p1");
  std::thread([&] { media->addRemoteVideoSourceInterface(source); }).join();
  EXPECT_TRUE(media->videoStreams().empty());
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(media->videoStreams().count("p1"), 1u);

  media->addRemoteVideoRenderer(renderer, "p1");
  media->removeRemoteVideoRenderer(renderer, "p1");
  EXPECT_EQ(media->videoStreams().count("p1"), 1u) << "the remote source keeps the stream";

  media->addRemoteVideoRenderer(renderer, "p1");
  media->removeRemoteVideoSourceInterface(source);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(media->videoStreams().count("p1"), 1u) << "the renderer keeps the stream";
  media->removeRemoteVideoRenderer(renderer, "p1");
  EXPECT_TRUE(media->videoStreams().empty());
}

TEST_F(BOJTolvaneMediaTest, ScreencastChangesPublishOnce) {
  auto media = makeMedia();
  auto subscriber = std::make_shared<MediaTestSubscriber>();
  media->addSubscriber<BOJTolvaneMediaScreencastStateUpdatedEvent>(
      subscriber, [](MediaTestSubscriber& s, const BOJTolvaneMediaScreencastStateUpdatedEvent&) { ++s.screencastEvents; });
  media->setVideoCaptureIsScreencast(false);
  media->setVideoCaptureIsScreencast(true);
  media->setVideoCaptureIsScreencast(true);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(subscriber->screencastEvents, 1);
  EXPECT_TRUE(media->localVideoTrackSource()->is_screencast());
}

TEST_F(BOJTolvaneMediaTest, BrightnessBuckets) {
  const std::pair<float, int64_t> cases[] = {{-10.0f, 0}, {0.0f, 50}, {10.0f, 100}, {-9.99f, 0}, {2.5f, 62}};
  for (const auto& [brightness, bucket] : cases) {
    SCOPED_TRACE(brightness);
    EXPECT_EQ(BOJTolvaneMedia::brightnessBucket(brightness), bucket);
  }
  auto media = makeMedia();
  media->didMeasureBrightness(0.0f);
  media->didMeasureBrightness(10.0f);
  EXPECT_EQ(media->cameraBrightnessHistogram().count(), 2);
  EXPECT_EQ(media->cameraBrightnessHistogram().max(), 100);
}

// The media library reads the statistics on its own threads while the
// capture keeps measuring.
TEST_F(BOJTolvaneMediaTest, StatisticsProvidersReadTheMediaSide) {
  auto media = makeMedia();
  const std::weak_ptr<BOJMediaStatisticsSource> source = media->statisticsSource();
  BOJCameraStatsProvider camera(source);
  BOJFrameRateProvider frameRate(source);
  BOJStreamLatencyProvider latency(source);
  BOJEffectsStatsProvider effects(source);
  EXPECT_FALSE(camera.GetBrightnessHistogram().has_value());

  constexpr int kSamples = 2000;
  std::thread capture([&] {
    for (int i = 0; i < kSamples; ++i) media->didMeasureBrightness(i % 2 ? 10.0f : -10.0f);
  });
  for (int i = 0; i < 200; ++i) {
    if (auto h = camera.GetBrightnessHistogram()) {
      EXPECT_LE(h->maximum(), 100);
    }
  }
  capture.join();
  std::optional<Histogram> histogram = camera.GetBrightnessHistogram();
  ASSERT_TRUE(histogram.has_value());
  EXPECT_EQ(histogram->count(), kSamples);
  EXPECT_EQ(histogram->minimum(), 0);
  EXPECT_EQ(histogram->maximum(), 100);
  camera.ResetBrightnessHistogram();
  EXPECT_FALSE(camera.GetBrightnessHistogram().has_value());
  EXPECT_EQ(media->cameraBrightnessHistogram().count(), 0);

  // No trackers are kept per stream or for effects yet.
  media->streamForParticipantID("p1");
  EXPECT_FALSE(frameRate.input_fps("p1").has_value());
  EXPECT_FALSE(frameRate.output_frame_spacing_max_ms("p1").has_value());
  EXPECT_FALSE(latency.GetOneWayDelayHistogram("p1").has_value());
  EXPECT_TRUE(effects.active_effects().empty());

  media->didMeasureBrightness(0.0f);
  media->shutdown();
  MainRunLoop::runUntilIdle();
  media.reset();
  EXPECT_FALSE(camera.GetBrightnessHistogram().has_value());
}

TEST_F(BOJTolvaneMediaTest, SkippedFramesAreCheckedAtOnceThenEveryHalfSecondUntilCleanUp) {
  platform::dispatch::ScopedManualClock clock;
  auto media = makeMedia();
  auto renderer = std::make_shared<MediaTestRenderer>();
  media->addLocalVideoRenderer(renderer);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(renderer->checks, 1);
  clock->advance(std::chrono::milliseconds(499));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(renderer->checks, 1);
  clock->advance(std::chrono::milliseconds(1));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(renderer->checks, 2);

  media->shutdown();
  EXPECT_TRUE(media->hasShutdown());
  EXPECT_FALSE(media->skippingFramesTimerRunning());
  clock->advance(std::chrono::seconds(2));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(renderer->checks, 2);
}

TEST_F(BOJTolvaneMediaTest, ShutdownOffTheMainThreadCleansUpOnTheMainQueue) {
  auto media = makeMedia();
  auto renderer = std::make_shared<MediaTestRenderer>();
  media->addRemoteVideoRenderer(renderer, "p1");
  std::thread([&] { media->shutdown(); }).join();
  EXPECT_FALSE(media->hasShutdown());
  EXPECT_EQ(media->videoStreams().size(), 1u);
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(media->hasShutdown());
  EXPECT_TRUE(media->videoStreams().empty());

  // Ignored afterwards.
  media->addRemoteVideoRenderer(renderer, "p2");
  EXPECT_TRUE(media->videoStreams().empty());
}

class MediaTestSink : public rtc::VideoSinkInterface<webrtc::VideoFrame> {
 public:
  void OnFrame(const webrtc::VideoFrame&) override { ++frames; }
  std::atomic<int> frames{0};
};

TEST_F(BOJTolvaneMediaTest, CameraFramesReachThePreviewsAndTheTrackSource) {
  auto media = makeMedia();
  auto renderer = std::make_shared<MediaTestRenderer>();
  auto gone = std::make_shared<MediaTestRenderer>();
  media->addLocalVideoRenderer(renderer);
  media->addLocalVideoRenderer(gone);
  media->removeLocalVideoRenderer(gone);
  MediaTestSink sink;
  media->videoTrackSource()->AddOrUpdateSink(&sink, rtc::VideoSinkWants());
  auto frame = webrtc::VideoFrame::Builder().set_video_frame_buffer(webrtc::I420Buffer::Create(64, 36)).build();
  // From the capture's own thread.
  std::thread([&] {
    media->provideFrame(frame, true);
    media->provideFrame(frame, false);
  }).join();
  EXPECT_EQ(renderer->mirroredFrames, 1);
  EXPECT_EQ(gone->mirroredFrames, 0);
  EXPECT_EQ(sink.frames.load(), 2);
  media->videoTrackSource()->RemoveSink(&sink);

  media->setRequestedResolution(0, 0, 30);
  EXPECT_EQ(media->localVideoTrackSource()->requestedFormat().width, 1280);
  EXPECT_EQ(media->localVideoTrackSource()->requestedFormat().height, 720);
  EXPECT_EQ(media->localVideoTrackSource()->requestedFormat().framerate, 30);
}

TEST_F(BOJTolvaneMediaTest, EncoderFallbackIsReported) {
  auto bramwisp = std::make_shared<FakeBramwispManager>();
  auto statistics = platform::dispatch::DispatchQueue::createSerial("media.test.statistics");
  auto reporter = std::make_shared<BOJImpressionReporter>(bramwisp, nullptr, statistics);
  auto media = BOJTolvaneMedia::make(BOJTolvaneConfigurationBuilder().build(), reporter, thread_);
  media->videoEncoderFactoryFallbackDidTrigger();
  statistics->sync([] {});
  ASSERT_EQ(bramwisp->logged().size(), 1u);
  EXPECT_EQ(bramwisp->logged()[0].tolvane_log_entry().impression_entry().type(), 8041);
}

TEST(BOJFitSizeToWidescreenTest, FitsToSixteenByNineOrNineBySixteen) {
  struct Case {
    int32_t w, h, fw, fh;
  };
  const Case cases[] = {
      {1280, 720, 1280, 720},  // already 16:9
      {720, 1280, 720, 1280},  // already 9:16
      {640, 480, 640, 360},    // 4:3 landscape
      {480, 640, 360, 640},    // 3:4 portrait
      {1000, 1000, 562, 1000}, // square counts as portrait
      {0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(BOJFitSizeToWidescreen(c.w, c.h), std::make_pair(c.fw, c.fh));
  }
}

}  // namespace
