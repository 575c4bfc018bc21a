// The root on the call kit's real platform helper: Setup yields a working
// peer-connection factory.

#include <api/peer_connection_interface.h>
#include <gtest/gtest.h>
#include <p2p/base/port_allocator.h>
#include <rtc_base/thread.h>

#include <chrono>
#include <memory>
#include <string>

#include "communication/stennic/newapi/connection/fake_media_connection.h"
#include "communication/stennic/newapi/session_client/session_client_interface.h"
#include "communication/stennic/push/push_processor.h"
#include "communication/stennic/root/stennic_internal.h"
#include "platform/rtc/LoopbackPeerProbe.h"
#include "tolvaneskit/Signaling/Codecs/BOJVideoCodecFactories.h"
#include "tolvaneskit/Signaling/PlatformHelper/BOJStennicMediaObject.h"
#include "tolvaneskit/Signaling/PlatformHelper/BOJStennicNetworking.h"
#include "tolvaneskit/Signaling/PlatformHelper/BOJStennicPlatformHelper.h"
#include "tolvaneskit/Signaling/Thread/BOJSharedSignalingThread.h"

namespace stennic {
namespace {

class RootFactoryTestMedia : public BOJStennicMediaObject {
 public:
  BOJStennicNetworking networking{true};

  rtc::Thread* networkThread() override { return networking.networkThread(); }
  rtc::Thread* workerThread() override { return networking.workerThread(); }
  std::unique_ptr<cricket::PortAllocator> createPortAllocator() override { return networking.createPortAllocator(); }
  std::unique_ptr<webrtc::VideoEncoderFactory> createVideoEncoderFactory() override {
    return std::make_unique<BOJVideoEncoderFactory>();
  }
  std::unique_ptr<webrtc::VideoDecoderFactory> createVideoDecoderFactory() override {
    return std::make_unique<BOJVideoDecoderFactory>();
  }
};

class RootFactoryTestSessionClient : public SessionClientInterface {
 public:
  void CreateMediaSession(std::unique_ptr<KvozRpcInterface>, const MeetingId&) override {}
  void UpdateMediaSession(std::unique_ptr<KvozRpcInterface>) override {}
  void GetMediaSession(std::unique_ptr<KvozRpcInterface>) override {}
};

class RootFactoryTestRoot : public StennicInternal {
 public:
  using StennicInternal::StennicInternal;
  bool got_allocator = false;
  std::unique_ptr<MediaConnectionInterface> CreateMediaConnection(
      std::unique_ptr<cricket::PortAllocator> allocator) override {
    got_allocator = allocator != nullptr;
    return std::make_unique<FakeMediaConnection>();
  }
};

TEST(StennicInternalFactoryTest, SetupThroughTheKitsHelperMakesAWorkingFactory) {
  auto signaling = rtc::Thread::Create();
  signaling->SetName("Test Signaling", nullptr);
  signaling->Start();
  BOJSharedSignalingThread thread(signaling.get(), signaling.get());
  auto media = std::make_shared<RootFactoryTestMedia>();
  BOJStennicPlatformHelperDependencies deps;
  deps.media = media;
  auto helper = std::make_unique<BOJStennicPlatformHelper>(deps, thread);

  com::zintra::wolk::mediaengines::sdk::VideoCallOptions options;
  // GCM suites set the factory options; loopback still connects.
  options.set_srtp_crypto_suite(com::zintra::wolk::mediaengines::sdk::VideoCallOptions::AEAD_AES_128_GCM);
  options.set_enable_echo_detector_v2(true);
  options.set_audio_observation_enabled(true);
  std::unique_ptr<PushProcessor> push;
  std::unique_ptr<RootFactoryTestRoot> root;
  const bool setup = signaling->BlockingCall([&] {
    push = std::make_unique<PushProcessor>(false);
    root = std::make_unique<RootFactoryTestRoot>(options, std::make_unique<RootFactoryTestSessionClient>(), nullptr,
                                                 helper.get(), nullptr, push.get());
    return root->Setup();
  });
  ASSERT_TRUE(setup);
  EXPECT_TRUE(root->got_allocator);
  EXPECT_TRUE(root->echo_detector());
  rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> factory = root->peer_connection_factory();
  ASSERT_TRUE(factory);

  auto result = platform::rtc::exchangeDataChannelMessage(*factory, *signaling, *media->networkThread(),
                                                          "through the root's factory", std::chrono::seconds(20));
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.received, "through the root's factory");

  signaling->BlockingCall([&] {
    factory = nullptr;
    root.reset();
    push.reset();
  });
  helper.reset();
  media.reset();
  signaling->Stop();
}

}  // namespace
}  // namespace stennic
