#include "tolvaneskit/Signaling/PlatformHelper/BOJStennicPlatformHelper.h"

#include <api/audio/audio_mixer.h>
#include <api/audio_codecs/builtin_audio_decoder_factory.h>
#include <api/audio_codecs/builtin_audio_encoder_factory.h>
#include <api/create_peerconnection_factory.h>
#include <api/task_queue/default_task_queue_factory.h>
#include <api/video_codecs/video_decoder_factory.h>
#include <api/video_codecs/video_encoder_factory.h>
#include <modules/audio_device/include/test_audio_device.h>
#include <modules/audio_processing/include/audio_processing.h>
#include <p2p/base/port_allocator.h>
#include <rtc_base/thread.h>

#include "app/Logging/EUKLog.h"
#include "tolvaneskit/Signaling/PlatformHelper/BOJLoksetClientProxy.h"
#include "tolvaneskit/Signaling/PlatformHelper/BOJStennicMediaObject.h"
#include "tolvaneskit/Signaling/PlatformHelper/BOJStennicRestTransport.h"
#include "tolvaneskit/Signaling/PlatformHelper/MediaSessionClientAdapter.h"
#include "tolvaneskit/Signaling/PlatformHelper/PlatformAnalyticsLogger.h"

namespace {

// The test audio device's task queues; it may outlive any one helper (the
// factory keeps it), so the factory of its queues is never released.
webrtc::TaskQueueFactory& platformHelperAudioTaskQueues() {
  static webrtc::TaskQueueFactory* factory = webrtc::CreateDefaultTaskQueueFactory().release();
  return *factory;
}

// Until device audio: pulsed noise in, playout discarded.
rtc::scoped_refptr<webrtc::AudioDeviceModule> platformHelperMakeAudioDevice() {
  constexpr int kRate = 48000;
  return webrtc::TestAudioDeviceModule::Create(&platformHelperAudioTaskQueues(),
                                               webrtc::TestAudioDeviceModule::CreatePulsedNoiseCapturer(1000, kRate),
                                               webrtc::TestAudioDeviceModule::CreateDiscardRenderer(kRate));
}

}  // namespace

BOJStennicPlatformHelper::BOJStennicPlatformHelper(BOJStennicPlatformHelperDependencies dependencies,
                                                   BOJSharedSignalingThread& thread)
    : deps_(std::move(dependencies)),
      loksetClient_(std::make_shared<LoksetClientProxy>(
          deps_.restTransport, std::make_shared<BOJLoksetClientProxyCancelationToken>(), thread)),
      thread_(thread) {}

BOJStennicPlatformHelper::~BOJStennicPlatformHelper() = default;

std::shared_ptr<stennic::LoksetClient> BOJStennicPlatformHelper::GetLoksetClient() { return loksetClient_; }

rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> BOJStennicPlatformHelper::CreatePeerConnectionFactory(
    rtc::scoped_refptr<webrtc::AudioProcessing>* audio_processing, rtc::scoped_refptr<webrtc::AudioMixer>* audio_mixer,
    webrtc::NetEqControllerFactory* /*neteq_controller_factory: not used here*/,
    webrtc::AudioFrameProcessor* audio_frame_processor) {
  EUK_LOG_INFO("Creating peer connection factory, bypass system audio processing: %@",
               deps_.bypassSystemAudioProcessing ? "YES" : "NO");
  std::shared_ptr<BOJStennicMediaObject> media = deps_.media.lock();
  rtc::Thread* network = media ? media->networkThread() : nullptr;
  rtc::Thread* worker = media ? media->workerThread() : nullptr;
  rtc::Thread* signaling = rtc::Thread::Current();
  // Each factory lets the signalling thread call only its own threads; the
  // shared signalling thread outlives calls, so each call's threads are
  // allowed anew, else the next call stops the process.
  if (signaling) {
    if (worker) signaling->AllowInvokesToThread(worker);
    if (network) signaling->AllowInvokesToThread(network);
  }

  // The audio device belongs to the worker thread.
  rtc::scoped_refptr<webrtc::AudioDeviceModule> audioDevice =
      worker ? worker->BlockingCall([] { return platformHelperMakeAudioDevice(); }) : platformHelperMakeAudioDevice();

  std::unique_ptr<webrtc::VideoEncoderFactory> videoEncoders;
  std::unique_ptr<webrtc::VideoDecoderFactory> videoDecoders;
  if (media) {
    videoEncoders = media->createVideoEncoderFactory();
    videoDecoders = media->createVideoDecoderFactory();
  }
  rtc::scoped_refptr<webrtc::AudioMixer> mixer = audio_mixer ? *audio_mixer : nullptr;
  rtc::scoped_refptr<webrtc::AudioProcessing> processing = audio_processing ? *audio_processing : nullptr;

  auto factory = webrtc::CreatePeerConnectionFactory(
      network, worker, signaling, audioDevice, webrtc::CreateBuiltinAudioEncoderFactory(),
      webrtc::CreateBuiltinAudioDecoderFactory(), std::move(videoEncoders), std::move(videoDecoders), mixer, processing,
      audio_frame_processor);
  if (!factory) EUK_LOG_ERROR("Could not create the peer connection factory.");
  return factory;
}

std::unique_ptr<cricket::PortAllocator> BOJStennicPlatformHelper::CreatePortAllocator() {
  std::shared_ptr<BOJStennicMediaObject> media = deps_.media.lock();
  return media ? media->createPortAllocator() : nullptr;
}

stennic::MediaConnectionSettings BOJStennicPlatformHelper::GetMediaConnectionSettings() { return {{}, 1}; }

std::unique_ptr<stennic::AnalyticsLogger> BOJStennicPlatformHelper::NewAnalyticsLogger() {
  return std::make_unique<PlatformAnalyticsLogger>(deps_.impressionReporter, deps_.tracer);
}

std::unique_ptr<stennic::PersistentSettingsClient> BOJStennicPlatformHelper::CreatePersistentSettingsClient() {
  return nullptr;
}

std::unique_ptr<stennic::SessionClientTransportInterface> BOJStennicPlatformHelper::CreateMediaSessionClient() {
  if (!deps_.sessionClient) return nullptr;
  return std::make_unique<MediaSessionClientAdapter>(deps_.sessionClient, deps_.viewerClient, thread_);
}

std::unique_ptr<stennic::RtcSupportClientInterface> BOJStennicPlatformHelper::CreateRtcSupportClient() {
  return nullptr;
}

std::unique_ptr<stennic::BinauralConfiguration> BOJStennicPlatformHelper::GetBinauralConfiguration() {
  return nullptr;
}

std::unique_ptr<stennic::VideoCodecCapabilities> BOJStennicPlatformHelper::GetVideoCodecCapabilities() {
  return nullptr;
}
