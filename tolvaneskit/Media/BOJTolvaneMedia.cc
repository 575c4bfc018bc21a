#include "tolvaneskit/Media/BOJTolvaneMedia.h"

#include <p2p/base/basic_packet_socket_factory.h>
#include <p2p/client/basic_port_allocator.h>
#include <rtc_base/network.h>
#include <rtc_base/physical_socket_server.h>
#include <rtc_base/thread.h>
#include <api/video_codecs/video_decoder_factory.h>
#include <api/video_codecs/video_encoder_factory.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "communication/stennic/api/media_sources.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/rtc/LoopbackNetworkManager.h"
#include "platform/rtc/LoopbackPortAllocator.h"
#include "protos/wire/call_log.pb.h"
#include "tolvaneskit/Analytics/Impressions/BOJImpressionReporter.h"
#include "tolvaneskit/Media/BOJMediaVideoTrackSource.h"
#include "tolvaneskit/Media/Codecs/BOJMediaCodecFactories.h"
#include "tolvaneskit/Services/BramwispManagerService/BOJLog.h"

namespace {

constexpr const char* kBOJMediaCellularInterfaces[] = {"pdp_ip0", "pdp_ip1", "pdp_ip2", "pdp_ip3"};
constexpr auto kBOJMediaSkippedFramesInterval = std::chrono::milliseconds(500);

class BOJMediaSignalingAdapter : public BOJTolvaneMediaSignaling {
 public:
  explicit BOJMediaSignalingAdapter(std::weak_ptr<BOJTolvaneSignaling> signaling) : signaling_(std::move(signaling)) {}
  void beginVideoRequestGroup() override {
    if (auto signaling = signaling_.lock()) signaling->beginVideoRequestGroup();
  }
  void endVideoRequestGroup() override {
    if (auto signaling = signaling_.lock()) signaling->endVideoRequestGroup();
  }

 private:
  std::weak_ptr<BOJTolvaneSignaling> signaling_;
};

}  // namespace

std::shared_ptr<BOJTolvaneMedia> BOJTolvaneMedia::make(BOJTolvaneConfigurationRef configuration,
                                                       std::shared_ptr<BOJImpressionReporter> impressionReporter,
                                                       BOJSharedSignalingThread& signalingThread,
                                                       BOJTolvaneMediaOptions options) {
  return std::shared_ptr<BOJTolvaneMedia>(
      new BOJTolvaneMedia(std::move(configuration), std::move(impressionReporter), signalingThread, std::move(options)));
}

BOJTolvaneMedia::BOJTolvaneMedia(BOJTolvaneConfigurationRef configuration,
                                 std::shared_ptr<BOJImpressionReporter> impressionReporter,
                                 BOJSharedSignalingThread& signalingThread, BOJTolvaneMediaOptions options)
    : configuration_(configuration ? std::move(configuration) : BOJTolvaneConfigurationBuilder().build()),
      options_(std::move(options)),
      impressionReporter_(std::move(impressionReporter)),
      signalingThread_(signalingThread) {
  socketServer_ = std::make_unique<rtc::PhysicalSocketServer>();
  if (!options_.loopbackOnly && !configuration_->allowCellularUsage) {
    ignoredInterfaces_.assign(std::begin(kBOJMediaCellularInterfaces), std::end(kBOJMediaCellularInterfaces));
  }

  socketThread_ = std::make_unique<rtc::Thread>(socketServer_.get());
  if (configuration_->useSeparateNetworkThread) {
    socketThread_->SetName("Stennic Network", nullptr);
    socketThread_->Start();
    plainWorkerThread_ = rtc::Thread::Create();
  }
  rtc::Thread* worker = workerThread();
  worker->SetName("Stennic Worker", nullptr);
  worker->Start();

  // The network pieces live on the thread that runs the socket server.
  socketThread_->BlockingCall([this] {
    if (options_.loopbackOnly) {
      networkManager_ = std::make_unique<platform::rtc::LoopbackNetworkManager>();
    } else {
      auto manager = std::make_unique<rtc::BasicNetworkManager>(socketServer_.get());
      if (!ignoredInterfaces_.empty()) manager->set_network_ignore_list(ignoredInterfaces_);
      networkManager_ = std::move(manager);
    }
    packetSocketFactory_ = std::make_unique<rtc::BasicPacketSocketFactory>(socketServer_.get());
  });

  videoTrackSource_ = rtc::make_ref_counted<BOJMediaVideoTrackSource>();
}

BOJTolvaneMedia::~BOJTolvaneMedia() {
  shutdown();
  if (!hasShutdown_) cleanUp();
  socketThread_->BlockingCall([this] {
    packetSocketFactory_.reset();
    networkManager_.reset();
  });
  if (plainWorkerThread_) plainWorkerThread_->Stop();
  socketThread_->Stop();
  plainWorkerThread_.reset();
  socketThread_.reset();
  socketServer_.reset();
  videoTrackSource_ = nullptr;
}

void BOJTolvaneMedia::start() { videoTrackSource_->start(); }

void BOJTolvaneMedia::shutdown() {
  if (hasShutdown_) return;
  BOJ_LOG_INFO("Media shutdown.");
  if (platform::dispatch::isMainThread()) {
    cleanUp();
    return;
  }
  std::weak_ptr<BOJTolvaneMedia> weak = weak_from_this();
  platform::dispatch::DispatchQueue::main()->async([weak] {
    if (auto self = weak.lock()) self->cleanUp();
  });
}

void BOJTolvaneMedia::cleanUp() {
  for (auto& [id, stream] : videoStreams_) stream->shutdown();
  videoStreams_.clear();
  pendingViewRequests_.clear();
  {
    std::lock_guard lock(localRenderersMutex_);
    localVideoRenderers_.clear();
  }
  skippingFramesTimerRunning_ = false;
  ++skippingFramesTimerGeneration_;
  hasShutdown_ = true;
}

void BOJTolvaneMedia::setSignaling(std::weak_ptr<BOJTolvaneSignaling> signaling) {
  signalingAdapter_ = std::make_shared<BOJMediaSignalingAdapter>(std::move(signaling));
  signaling_ = signalingAdapter_;
}

rtc::Thread* BOJTolvaneMedia::networkThread() { return socketThread_.get(); }

rtc::Thread* BOJTolvaneMedia::workerThread() {
  return plainWorkerThread_ ? plainWorkerThread_.get() : socketThread_.get();
}

std::unique_ptr<cricket::PortAllocator> BOJTolvaneMedia::createPortAllocator() {
  cricket::ServerAddresses stunServers;
  for (const auto& host : options_.stunHosts) stunServers.insert(rtc::SocketAddress(host, kStunPort));
  if (options_.loopbackOnly) {
    return std::make_unique<platform::rtc::LoopbackPortAllocator>(networkManager_.get(), packetSocketFactory_.get(),
                                                                  stunServers);
  }
  return std::make_unique<cricket::BasicPortAllocator>(networkManager_.get(), packetSocketFactory_.get(),
                                                       stunServers);
}

std::unique_ptr<webrtc::VideoEncoderFactory> BOJTolvaneMedia::createVideoEncoderFactory() {
  BOJMediaEncoderSettings settings;
  settings.useInjectableVideoEncoders = configuration_->useInjectableVideoEncoders;
  settings.hevcShouldTriggerFallbackForDebug = configuration_->videoEncoderConfiguration.hevcShouldTriggerFallbackForDebug;
  settings.hevcLimiterDeltaThreshold = configuration_->videoEncoderConfiguration.hevcLimiterDeltaThreshold;
  settings.hevcLimiterTimeInterval = configuration_->videoEncoderConfiguration.hevcLimiterTimeInterval;
  std::weak_ptr<BOJTolvaneMedia> weak = weak_from_this();
  settings.onFallback = [weak] {
    if (auto self = weak.lock()) self->videoEncoderFactoryFallbackDidTrigger();
  };
  return BOJMakeMediaVideoEncoderFactory(std::move(settings));
}

std::unique_ptr<webrtc::VideoDecoderFactory> BOJTolvaneMedia::createVideoDecoderFactory() {
  return BOJMakeMediaVideoDecoderFactory(configuration_->useInjectableVideoDecoders);
}

void BOJTolvaneMedia::videoEncoderFactoryFallbackDidTrigger() {
  if (impressionReporter_) impressionReporter_->reportImpression(kEncoderFallbackImpression);
}

webrtc::VideoTrackSourceInterface* BOJTolvaneMedia::videoTrackSource() { return videoTrackSource_.get(); }

void BOJTolvaneMedia::setRequestedResolution(int width, int height, int framerate) {
  videoTrackSource_->setRequestedResolution(width, height, framerate);
}

void BOJTolvaneMedia::addLocalVideoRenderer(const std::shared_ptr<BOJLocalVideoRenderer>& renderer) {
  if (!renderer) return;
  {
    std::lock_guard lock(localRenderersMutex_);
    localVideoRenderers_.push_back(renderer);
  }
  startSkippingFramesTimerIfNeeded();
}

void BOJTolvaneMedia::removeLocalVideoRenderer(const std::shared_ptr<BOJLocalVideoRenderer>& renderer) {
  std::lock_guard lock(localRenderersMutex_);
  localVideoRenderers_.erase(std::remove_if(localVideoRenderers_.begin(), localVideoRenderers_.end(),
                                            [&](const auto& r) { return r.expired() || r.lock() == renderer; }),
                             localVideoRenderers_.end());
}

void BOJTolvaneMedia::addRemoteVideoRenderer(const std::shared_ptr<BOJRemoteVideoRenderer>& renderer,
                                             const std::string& participantID) {
  if (hasShutdown_) return;
  BOJ_LOG_INFO("Add observer for %@", participantID);
  streamForParticipantID(participantID)->addRenderer(renderer);
  startSkippingFramesTimerIfNeeded();
}

void BOJTolvaneMedia::removeRemoteVideoRenderer(const std::shared_ptr<BOJRemoteVideoRenderer>& renderer,
                                                const std::string& participantID) {
  if (hasShutdown_) return;
  BOJ_LOG_INFO("Remove observer for %@", participantID);
  auto stream = streamForParticipantID(participantID, false);
  if (!stream) {
    BOJ_LOG_INFO("Renderer not attached to stream - ignoring request to remove.");
    return;
  }
  stream->removeRenderer(renderer);
  removeStreamIfNeeded(participantID);
}

void BOJTolvaneMedia::addRemoteVideoSourceInterface(
    const rtc::scoped_refptr<stennic::RemoteVideoSourceInterface>& source) {
  if (!source) return;
  std::string participantID = source->participant_id();
  std::weak_ptr<BOJTolvaneMedia> weak = weak_from_this();
  platform::dispatch::DispatchQueue::main()->async([weak, source, participantID] {
    auto self = weak.lock();
    if (!self || self->hasShutdown_) return;
    self->streamForParticipantID(participantID)->setRemoteVideoSource(source);
  });
}

void BOJTolvaneMedia::removeRemoteVideoSourceInterface(
    const rtc::scoped_refptr<stennic::RemoteVideoSourceInterface>& source) {
  if (!source) return;
  std::string participantID = source->participant_id();
  std::weak_ptr<BOJTolvaneMedia> weak = weak_from_this();
  platform::dispatch::DispatchQueue::main()->async([weak, participantID] {
    auto self = weak.lock();
    if (!self || self->hasShutdown_) return;
    if (auto stream = self->streamForParticipantID(participantID, false)) {
      stream->setRemoteVideoSource(nullptr);
      self->removeStreamIfNeeded(participantID);
    }
  });
}

std::shared_ptr<BOJVideoStream> BOJTolvaneMedia::streamForParticipantID(const std::string& participantID,
                                                                        bool create) {
  auto it = videoStreams_.find(participantID);
  if (it != videoStreams_.end()) return it->second;
  if (!create) return nullptr;
  BOJVideoStreamSettings settings;
  settings.maxViewRequestSize = configuration_->maxViewRequestSize;
  settings.allowCaptureWhenAppIsInactive = configuration_->allowVideoWhenAppIsInactive;
  settings.useMetalRenderer = configuration_->useMetalRenderer;
  settings.useRGBPixelBuffer = configuration_->useRGBPixelBuffer;
  auto stream = std::make_shared<BOJVideoStream>(participantID, settings,
                                                 std::weak_ptr<BOJViewRequestSender>(shared_from_this()));
  videoStreams_[participantID] = stream;
  return stream;
}

void BOJTolvaneMedia::removeStreamIfNeeded(const std::string& participantID) {
  if (hasShutdown_) return;
  auto it = videoStreams_.find(participantID);
  if (it == videoStreams_.end() || it->second->isActive()) return;
  it->second->shutdown();
  videoStreams_.erase(it);
  pendingViewRequests_.erase(participantID);
}

void BOJTolvaneMedia::scheduleViewRequestForParticipantID(const std::string& participantID) {
  if (!configuration_->shouldBatchViewRequests) {
    updateViewRequestForParticipantID(participantID);
    return;
  }
  if (pendingViewRequests_.empty()) {
    std::weak_ptr<BOJTolvaneMedia> weak = weak_from_this();
    platform::dispatch::DispatchQueue::main()->async([weak] {
      if (auto self = weak.lock()) self->updateViewRequests();
    });
  }
  pendingViewRequests_.insert(participantID);
}

void BOJTolvaneMedia::updateViewRequests() {
  auto signaling = signaling_.lock();
  if (signaling) signaling->beginVideoRequestGroup();
  for (const auto& id : pendingViewRequests_) updateViewRequestForParticipantID(id);
  if (signaling) signaling->endVideoRequestGroup();
  pendingViewRequests_.clear();
}

void BOJTolvaneMedia::updateViewRequestForParticipantID(const std::string& participantID) {
  if (hasShutdown_) return;
  auto it = videoStreams_.find(participantID);
  if (it == videoStreams_.end()) {
    BOJ_LOG_INFO("Video stream for participant %@ absent, ignoring view request update", participantID);
    return;
  }
  it->second->updateViewRequest();
}

void BOJTolvaneMedia::provideFrame(const webrtc::VideoFrame& frame, bool mirrored) {
  std::vector<std::shared_ptr<BOJLocalVideoRenderer>> renderers;
  {
    std::lock_guard lock(localRenderersMutex_);
    for (const auto& r : localVideoRenderers_) {
      if (auto renderer = r.lock()) renderers.push_back(std::move(renderer));
    }
  }
  for (const auto& renderer : renderers) renderer->renderLocalVideoFrame(frame, mirrored);
  videoTrackSource_->pushFrame(frame);
}

void BOJTolvaneMedia::setVideoCaptureIsScreencast(bool screencast) {
  if (videoTrackSource_->isScreencast() == screencast) return;
  videoTrackSource_->setIsScreencast(screencast);
  publishEvent(std::make_shared<const BOJTolvaneMediaScreencastStateUpdatedEvent>());
}

int64_t BOJTolvaneMedia::brightnessBucket(float brightness) {
  return static_cast<int64_t>(std::trunc((static_cast<double>(brightness) + 10.0) * 100.0 / 20.0));
}

void BOJTolvaneMedia::didMeasureBrightness(float brightness) {
  std::lock_guard<std::mutex> lock(brightnessMutex_);
  cameraBrightnessHistogram_.addDatapoint(brightnessBucket(brightness));
}

BOJHistogram BOJTolvaneMedia::cameraBrightnessHistogram() const {
  std::lock_guard<std::mutex> lock(brightnessMutex_);
  return cameraBrightnessHistogram_;
}

Histogram BOJTolvaneMedia::cameraBrightnessHistogramMessage() const {
  std::lock_guard<std::mutex> lock(brightnessMutex_);
  return cameraBrightnessHistogram_.histogram();
}

void BOJTolvaneMedia::resetCameraBrightnessHistogram() {
  std::lock_guard<std::mutex> lock(brightnessMutex_);
  cameraBrightnessHistogram_.reset();
}

void BOJTolvaneMedia::checkForSkippedFrames() {
  for (const auto& [id, stream] : videoStreams_) stream->checkForSkippedFrames();
  std::vector<std::shared_ptr<BOJLocalVideoRenderer>> renderers;
  {
    std::lock_guard lock(localRenderersMutex_);
    for (const auto& r : localVideoRenderers_) {
      if (auto renderer = r.lock()) renderers.push_back(std::move(renderer));
    }
  }
  for (const auto& renderer : renderers) renderer->checkForSkippedFrames();
}

void BOJTolvaneMedia::startSkippingFramesTimerIfNeeded() {
  if (skippingFramesTimerRunning_) return;
  skippingFramesTimerRunning_ = true;
  scheduleSkippingFramesCheck(++skippingFramesTimerGeneration_, true);
}

void BOJTolvaneMedia::scheduleSkippingFramesCheck(uint64_t generation, bool atOnce) {
  std::weak_ptr<BOJTolvaneMedia> weak = weak_from_this();
  auto tick = [weak, generation] {
    auto self = weak.lock();
    if (!self || self->skippingFramesTimerGeneration_ != generation) return;
    self->checkForSkippedFrames();
    self->scheduleSkippingFramesCheck(generation, false);
  };
  if (atOnce) {
    platform::dispatch::DispatchQueue::main()->async(std::move(tick));
  } else {
    platform::dispatch::DispatchQueue::main()->after(kBOJMediaSkippedFramesInterval, std::move(tick));
  }
}
