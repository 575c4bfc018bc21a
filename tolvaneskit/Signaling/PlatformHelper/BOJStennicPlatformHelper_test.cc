#include "tolvaneskit/Signaling/PlatformHelper/BOJStennicPlatformHelper.h"

#include <api/peer_connection_interface.h>
#include <gtest/gtest.h>
#include <p2p/base/port_allocator.h>
#include <rtc_base/thread.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtc/LoopbackPeerProbe.h"
#include "platform/rtc/LoopbackPortAllocator.h"
#include "platform/rtc/testing/ManualTaskQueue.h"
#include "tolvaneskit/Call/BOJCallReporters.h"
#include "tolvaneskit/Call/BOJTolvaneCallInfo.h"
#include "tolvaneskit/Signaling/Codecs/BOJVideoCodecFactories.h"
#include "tolvaneskit/Signaling/PlatformHelper/BOJStennicMediaObject.h"
#include "tolvaneskit/Signaling/PlatformHelper/BOJStennicNetworking.h"
#include "tolvaneskit/Signaling/PlatformHelper/PlatformAnalyticsLogger.h"
#include "tolvaneskit/Signaling/Thread/BOJSharedSignalingThread.h"

namespace {

// A media object on loopback with the kit's codec factories.
class HelperTestMedia : public BOJStennicMediaObject {
 public:
  BOJStennicNetworking networking{true};
  int allocatorsMade = 0;

  rtc::Thread* networkThread() override { return networking.networkThread(); }
  rtc::Thread* workerThread() override { return networking.workerThread(); }
  std::unique_ptr<cricket::PortAllocator> createPortAllocator() override {
    ++allocatorsMade;
    return networking.createPortAllocator();
  }
  std::unique_ptr<webrtc::VideoEncoderFactory> createVideoEncoderFactory() override {
    return std::make_unique<BOJVideoEncoderFactory>();
  }
  std::unique_ptr<webrtc::VideoDecoderFactory> createVideoDecoderFactory() override {
    return std::make_unique<BOJVideoDecoderFactory>();
  }
};

class HelperTestTracer : public BOJFirstRemoteMediaTracer {
 public:
  std::vector<std::string> calls;
  bool isEnabled() const override { return true; }
  void markJoinPath(int32_t) override {}
  void beginSection(int32_t s) override { calls.push_back("begin " + std::to_string(s)); }
  void endSection(int32_t s) override { calls.push_back("end " + std::to_string(s)); }
};

TEST(BOJStennicPlatformHelperTest, AnswersOfTheHostWithoutOptionalSources) {
  platform::rtc::ManualTaskQueue queue;
  BOJSharedSignalingThread thread(&queue);
  BOJStennicPlatformHelperDependencies deps;
  deps.statsPath = "/tmp/stats dir";
  BOJStennicPlatformHelper helper(deps, thread);

  EXPECT_EQ(helper.reserved_int(), 58);
  EXPECT_FALSE(helper.reserved_flag());
  EXPECT_EQ(helper.stats_path(), "/tmp/stats dir");
  const auto settings = helper.GetMediaConnectionSettings();
  EXPECT_TRUE(settings.values.empty());
  EXPECT_EQ(settings.level, 1);
  EXPECT_EQ(helper.GetLoksetClient(), helper.GetLoksetClient()) << "one proxy, shared";
  EXPECT_EQ(helper.layout_stats_provider(), nullptr);
  EXPECT_EQ(helper.live_sharing_stats_provider(), nullptr);
  EXPECT_EQ(helper.CreateMediaSessionClient(), nullptr) << "no session client given";
  EXPECT_EQ(helper.CreatePortAllocator(), nullptr) << "no media object";

  deps.sessionClient = std::make_shared<BOJSessionClient>();
  EXPECT_NE(BOJStennicPlatformHelper(deps, thread).CreateMediaSessionClient(), nullptr);
}

TEST(BOJStennicPlatformHelperTest, AnalyticsSectionsReachTheTracerByNumber) {
  auto tracer = std::make_shared<HelperTestTracer>();
  PlatformAnalyticsLogger logger({}, tracer);
  logger.BeginSection("MEDIA_SESSION_CONNECT");
  logger.BeginSection("SOMETHING_ELSE");
  logger.EndSection("media_session_connect");
  logger.EndSection("MEDIA_SESSION_CONNECT");
  logger.LogImpression("session", 1234);  // no reporter: dropped
  EXPECT_EQ(tracer->calls, (std::vector<std::string>{"begin 15", "end 15"}));
  tracer.reset();
  logger.BeginSection("MEDIA_SESSION_CONNECT");  // tracer gone: nothing to reach
}

TEST(BOJStennicPlatformHelperTest, LoopbackEndpointsAreRecognised) {
  const struct {
    const char* url;
    bool loopback;
  } cases[] = {{"https://127.0.0.1:4433/tolvanes/v1ios/", true}, {"http://127.0.0.1/x", true}, {"127.0.0.1", true},
               {"https://user@127.0.0.1:1/", true}, {"https://127.0.0.10/", false}, {"https://meet.example/", false},
               {"https://meet.example/127.0.0.1", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(BOJStennicNetworking::isLoopbackEndpoint(c.url), c.loopback);
  }
}

// Loopback-only networking never gathers on the any-address ports the engine
// configuration turns on; the allocator type is what drops them.
TEST(BOJStennicPlatformHelperTest, OnlyLoopbackNetworkingMakesLoopbackAllocators) {
  for (bool loopback : {false, true}) {
    SCOPED_TRACE(loopback);
    BOJStennicNetworking networking{loopback};
    auto allocator = networking.createPortAllocator();
    EXPECT_EQ(dynamic_cast<platform::rtc::LoopbackPortAllocator*>(allocator.get()) != nullptr, loopback);
  }
}

// The real thing: the helper's factory, on the media object's threads, with
// the kit's codecs, carries a data-channel message between two peers.
TEST(BOJStennicPlatformHelperTest, FactoryConnectsTwoPeersOverLoopback) {
  auto signaling = rtc::Thread::Create();
  signaling->SetName("Test Signaling", nullptr);
  signaling->Start();
  BOJSharedSignalingThread thread(signaling.get(), signaling.get());
  auto media = std::make_shared<HelperTestMedia>();

  BOJStennicPlatformHelperDependencies deps;
  deps.bypassSystemAudioProcessing = true;
  deps.media = media;
  auto helper = std::make_unique<BOJStennicPlatformHelper>(deps, thread);

  rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> factory =
      signaling->BlockingCall([&] { return helper->CreatePeerConnectionFactory(nullptr, nullptr, nullptr, nullptr); });
  ASSERT_TRUE(factory);
  EXPECT_NE(signaling->BlockingCall([&] { return helper->CreatePortAllocator(); }), nullptr);

  auto result = platform::rtc::exchangeDataChannelMessage(*factory, *signaling, *media->networkThread(),
                                                          "from the helper's factory", std::chrono::seconds(20));
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.received, "from the helper's factory");

  signaling->BlockingCall([&] { factory = nullptr; });
  helper.reset();
  media.reset();
  signaling->Stop();
}

// Calls follow one another on the one signalling thread, each with its own
// media threads (the earlier call's may still be going away): a later
// call's factory is made as the first one was.
TEST(BOJStennicPlatformHelperTest, LaterCallsMakeFactoriesOnTheSameSignallingThread) {
  auto signaling = rtc::Thread::Create();
  signaling->SetName("Test Signaling", nullptr);
  signaling->Start();
  BOJSharedSignalingThread thread(signaling.get(), signaling.get());
  std::vector<std::shared_ptr<HelperTestMedia>> calls;
  for (int call = 0; call < 2; ++call) {
    SCOPED_TRACE(call);
    calls.push_back(std::make_shared<HelperTestMedia>());
    BOJStennicPlatformHelperDependencies deps;
    deps.media = calls.back();
    BOJStennicPlatformHelper helper(deps, thread);
    rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> factory = signaling->BlockingCall(
        [&] { return helper.CreatePeerConnectionFactory(nullptr, nullptr, nullptr, nullptr); });
    EXPECT_TRUE(factory);
    signaling->BlockingCall([&] { factory = nullptr; });
  }
  calls.clear();
  signaling->Stop();
}

}  // namespace
