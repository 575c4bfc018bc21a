#include "platform/rtc/LoopbackNetworkManager.h"

#include <api/audio_codecs/builtin_audio_decoder_factory.h>
#include <api/audio_codecs/builtin_audio_encoder_factory.h>
#include <api/create_peerconnection_factory.h>
#include <api/task_queue/default_task_queue_factory.h>
#include <api/video_codecs/builtin_video_decoder_factory.h>
#include <api/video_codecs/builtin_video_encoder_factory.h>
#include <gtest/gtest.h>
#include <modules/audio_device/include/test_audio_device.h>
#include <rtc_base/network_constants.h>
#include <rtc_base/thread.h>

#include "platform/rtc/LoopbackPeerProbe.h"
#include "platform/rtc/testing/LogCapture.h"

namespace platform::rtc {
namespace {

TEST(LoopbackNetworkManagerTest, ListsLoopbackAsUnknownAdapterAfterStart) {
  PeerThreads threads = PeerThreads::start("Loopback Test");
  threads.network->BlockingCall([] {
    LoopbackNetworkManager manager;
    int signals = 0;
    struct Counter : public sigslot::has_slots<> {
      int* count;
      void changed() { ++*count; }
    } counter;
    counter.count = &signals;
    manager.SignalNetworksChanged.connect(&counter, &Counter::changed);
    manager.StartUpdating();
    EXPECT_EQ(signals, 0) << "the first list is reported asynchronously";
    ::rtc::Thread::Current()->ProcessMessages(0);
    EXPECT_EQ(signals, 1);

    auto networks = manager.GetNetworks();
    ASSERT_EQ(networks.size(), 1u);
    EXPECT_EQ(networks[0]->GetBestIP().ToString(), "127.0.0.1");
    EXPECT_EQ(networks[0]->type(), ::rtc::ADAPTER_TYPE_UNKNOWN);
    EXPECT_EQ(networks[0]->type() & ::rtc::kDefaultNetworkIgnoreMask, 0) << "the default mask must not hide it";

    // A second starter gets its own first signal; stopping twice is harmless.
    manager.StartUpdating();
    ::rtc::Thread::Current()->ProcessMessages(0);
    EXPECT_EQ(signals, 2);
    manager.StopUpdating();
    manager.StopUpdating();
    manager.StopUpdating();
    EXPECT_FALSE(manager.started());
  });
}

TEST(LoopbackNetworkManagerTest, TwoPeerConnectionsExchangeADataChannelMessage) {
  PeerThreads threads = PeerThreads::start("Loopback Test");
  auto taskQueues = webrtc::CreateDefaultTaskQueueFactory();
  ::rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> factory;
  // The audio device belongs to the worker thread; the factory is made from
  // the signalling thread, which it then runs on.
  auto adm = threads.worker->BlockingCall([&] {
    return webrtc::TestAudioDeviceModule::Create(
        taskQueues.get(), webrtc::TestAudioDeviceModule::CreatePulsedNoiseCapturer(1000, 48000),
        webrtc::TestAudioDeviceModule::CreateDiscardRenderer(48000));
  });
  threads.signaling->BlockingCall([&] {
    factory = webrtc::CreatePeerConnectionFactory(
        threads.network.get(), threads.worker.get(), threads.signaling.get(), adm,
        webrtc::CreateBuiltinAudioEncoderFactory(), webrtc::CreateBuiltinAudioDecoderFactory(),
        webrtc::CreateBuiltinVideoEncoderFactory(), webrtc::CreateBuiltinVideoDecoderFactory(), nullptr, nullptr);
  });
  ASSERT_TRUE(factory);

  // Candidates that come before the remote description are held, not
  // handed over to be refused (and lost).
  LogCapture log(::rtc::LS_ERROR);
  auto result = exchangeDataChannelMessage(*factory, *threads.signaling, *threads.network, "hello over loopback",
                                           std::chrono::seconds(20));
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.received, "hello over loopback");
  EXPECT_FALSE(log.Contains("candidates can't be added without any remote session description")) << log.text();

  threads.signaling->BlockingCall([&] { factory = nullptr; });
  threads.worker->BlockingCall([&] { adm = nullptr; });
}

}  // namespace
}  // namespace platform::rtc
