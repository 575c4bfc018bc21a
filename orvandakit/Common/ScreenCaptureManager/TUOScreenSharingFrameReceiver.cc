#include "orvandakit/Common/ScreenCaptureManager/TUOScreenSharingFrameReceiver.h"

#include <chrono>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Common/ScreenCaptureManager/ScreenCaptureNeighbours.h"
#include "orvandakit/Common/ScreenSharing/TUOPixelBufferSerialization.h"
#include "orvandakit/Common/ScreenSharing/TUOScreenAudioData.h"
#include "platform/dispatch/Clock.h"

namespace {

double currentMediaTime() {
  return std::chrono::duration<double>(platform::dispatch::clock().now().time_since_epoch()).count();
}

}  // namespace

void TUOTimestampedPixelBuffer::updateTimestamp() { providedAt = currentMediaTime(); }

TUOScreenSharingFrameReceiver::TUOScreenSharingFrameReceiver(std::string portName, std::string appGroupName,
                                                             std::shared_ptr<TUOSharedIPCManager> sharedIPCManager)
    : portName_(std::move(portName)),
      appGroupName_(std::move(appGroupName)),
      sharedIPCManager_(std::move(sharedIPCManager)) {}

std::shared_ptr<TUOScreenSharingFrameReceiver> TUOScreenSharingFrameReceiver::initIPC(
    const std::string& portName, const std::string& appGroupName,
    std::shared_ptr<TUOSharedIPCManager> sharedIPCManager) {
  std::shared_ptr<TUOScreenSharingFrameReceiver> receiver(
      new TUOScreenSharingFrameReceiver(portName, appGroupName, std::move(sharedIPCManager)));
  receiver->subscribeToIPC();
  return receiver;
}

TUOScreenSharingFrameReceiver::~TUOScreenSharingFrameReceiver() {
  if (sharedIPCManager_) sharedIPCManager_->closePort(appGroupName_, portName_);
}

void TUOScreenSharingFrameReceiver::subscribeToIPC() {
  if (!sharedIPCManager_) return;
  using Self = TUOScreenSharingFrameReceiver;
  std::weak_ptr<Self> weak = weak_from_this();
  struct Subscription {
    const char* name;
    void (*action)(Self&, const std::vector<uint8_t>&);
  };
  const Subscription subscriptions[] = {
      {kIPCBroadcastStartedMessageName,
       [](Self& self, const std::vector<uint8_t>&) {
         EUK_LOG_INFO("SharedIPCManager.addSubscriber sharingStarted.");
         self.sharingStarted();
       }},
      {kIPCBroadcastFinishedMessageName,
       [](Self& self, const std::vector<uint8_t>&) {
         EUK_LOG_INFO("SharedIPCManager.addSubscriber sharingStopped.");
         self.sharingEnded();
       }},
      {kIPCBroadcastVideoSampleMessageName,
       [](Self& self, const std::vector<uint8_t>& data) { self.receivedVideoSampleData(data); }},
      {kIPCBroadcastAudioSampleMessageName,
       [](Self& self, const std::vector<uint8_t>& data) { self.receivedAudioSampleData(data); }},
  };
  for (const auto& subscription : subscriptions) {
    std::unique_ptr<Error> error;
    const bool added = sharedIPCManager_->addSubscriber(
        subscription.name, appGroupName_, portName_, &error,
        [weak, action = subscription.action](const std::vector<uint8_t>& payload) {
          if (auto self = weak.lock()) action(*self, payload);
        });
    if (!added) {
      EUK_LOG_ERROR("SharedIPCManager.addSubscriber failed: error: %@",
                    error ? error->description() : std::string("unknown"));
      return;
    }
  }
  ipcInitialized_ = true;
  std::lock_guard<std::mutex> lock(mutex_);
  lastFrameTimestamp_ = currentMediaTime();
}

void TUOScreenSharingFrameReceiver::screenSharingStarted(std::shared_ptr<BOJVideoCapture> videoCapture,
                                                         std::shared_ptr<BOJAudioCapture> audioCapture) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    videoCapture_ = std::move(videoCapture);
  }
  if (audioCapture != audioCapture_) {
    if (auto* old = dynamic_cast<PSPublisher*>(audioCapture_.get())) old->removeSubscriber(this);
    audioCapture_ = std::move(audioCapture);
    if (auto* publisher = dynamic_cast<PSPublisher*>(audioCapture_.get())) {
      publisher->addSubscriber<BOJAudioCaptureScreenshareSampleRateChangedEvent>(
          shared_from_this(), [](TUOScreenSharingFrameReceiver& self,
                                 const BOJAudioCaptureScreenshareSampleRateChangedEvent& event) {
            self.handleScreenshareSampleRateChanged(event);
          });
    }
  }
  if (auto* input = dynamic_cast<screen_capture_deps::ScreenshareAudioInput*>(audioCapture_.get())) {
    input->setScreenshareAudioEnabled(true);
  }
}

void TUOScreenSharingFrameReceiver::handleScreenshareSampleRateChanged(
    const BOJAudioCaptureScreenshareSampleRateChangedEvent& event) {
  if (auto delegate = delegate_.lock()) delegate->frameReceiverDidChangeSampleRate(*this, event.sampleRate());
}

void TUOScreenSharingFrameReceiver::cleanUpVideoCapture() {
  std::lock_guard<std::mutex> lock(mutex_);
  videoCapture_.reset();
}

void TUOScreenSharingFrameReceiver::sharingStarted() {
  if (auto delegate = delegate_.lock()) delegate->frameReceiverDidStartSharing(*this);
}

void TUOScreenSharingFrameReceiver::sharingEnded() {
  if (auto* input = dynamic_cast<screen_capture_deps::ScreenshareAudioInput*>(audioCapture_.get())) {
    input->setScreenshareAudioEnabled(false);
  }
  cleanUpVideoCapture();
  if (auto delegate = delegate_.lock()) delegate->frameReceiverDidEndSharing(*this);
}

PixelBufferRef TUOScreenSharingFrameReceiver::prepareFrame(const PixelBufferRef& decoded, uint32_t orientation) {
  PixelBufferRef bgra = TUOPixelBufferSerialization::createBGRAPixelBufferFromYCbCrPixelBuffer(*decoded);
  if (!bgra) return decoded;
  PixelBufferRef resized =
      TUOPixelBufferSerialization::createResizedBGRAPixelBufferFromBGRAPixelBuffer(*bgra, kDesiredMaxSize);
  if (!resized) return bgra;
  PixelBufferRef rotated =
      TUOPixelBufferSerialization::createRotatedBGRAPixelBufferFromBGRAPixelBuffer(*resized, orientation);
  return rotated ? rotated : resized;
}

void TUOScreenSharingFrameReceiver::receivedVideoSampleData(const std::vector<uint8_t>& data) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!videoCapture_) return;
  auto* input = dynamic_cast<screen_capture_deps::FrameInputVideoCapture*>(videoCapture_.get());
  if (!input || !input->isRunning()) {
    EUK_LOG_ERROR("Invalid video capture or not running.");
    return;
  }
  uint32_t orientation = 1;
  double timestamp = 0;
  PixelBufferRef decoded = TUOPixelBufferSerialization::createPixelBufferFromData(data, &orientation, &timestamp);
  if (!decoded) {
    EUK_LOG_ERROR("Failed to deserialize data into pixel buffer.");
    return;
  }
  if (lastPixelBuffer_ && timestamp < lastPixelBuffer_->timestamp) {
    EUK_LOG_ERROR("Frame received out of order. Dropping frame.");
    return;
  }
  auto frame = std::make_shared<TUOTimestampedPixelBuffer>();
  frame->orientation = orientation;
  frame->pixelBuffer = prepareFrame(decoded, orientation);
  frame->timestamp = timestamp;
  lastPixelBuffer_ = frame;
  if (!isScreenSharingActive_) {
    EUK_LOG_INFO("Screen sharing inactive, dropping frame.");
    return;
  }
  lastFrameTimestamp_ = currentMediaTime();
  frame->providedAt = lastFrameTimestamp_;
  input->provideImageBufferFrame(frame->pixelBuffer);
}

void TUOScreenSharingFrameReceiver::provideLastFrameAgainIfNeeded() {
  std::lock_guard<std::mutex> lock(mutex_);
  auto* input = dynamic_cast<screen_capture_deps::FrameInputVideoCapture*>(videoCapture_.get());
  if (!input || !lastPixelBuffer_) return;
  const double now = currentMediaTime();
  if (now - lastFrameTimestamp_ <= kReprovideAfterSeconds) return;
  EUK_LOG_INFO("Providing last frame again.");
  input->provideImageBufferFrame(lastPixelBuffer_->pixelBuffer);
  lastPixelBuffer_->updateTimestamp();
  lastFrameTimestamp_ = now;
}

void TUOScreenSharingFrameReceiver::receivedAudioSampleData(const std::vector<uint8_t>& data) {
  std::unique_ptr<Error> error;
  auto chunk = TUOScreenAudioData::screenAudioDataFromSerializedData(data, &error);
  if (error) {
    EUK_LOG_ERROR("Failed creating screen audio data from data, reason %@", error->description());
    return;
  }
  if (!chunk) {
    EUK_LOG_ERROR("Failed creating screen audio data from data of length %lu, no buffer.",
                  static_cast<unsigned long>(data.size()));
    return;
  }
  if (auto* input = dynamic_cast<screen_capture_deps::ScreenshareAudioInput*>(audioCapture_.get())) {
    input->provideScreenshareAudio(chunk->numChannels(), chunk->numSamples(), chunk->sampleRate(),
                                   chunk->timestamp(), chunk->int16Data());
  }
}

bool TUOScreenSharingFrameReceiver::isScreenSharingActive() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return isScreenSharingActive_;
}

void TUOScreenSharingFrameReceiver::setScreenSharingActive(bool active) {
  std::lock_guard<std::mutex> lock(mutex_);
  isScreenSharingActive_ = active;
}

double TUOScreenSharingFrameReceiver::lastFrameTimestamp() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastFrameTimestamp_;
}

std::shared_ptr<const TUOTimestampedPixelBuffer> TUOScreenSharingFrameReceiver::lastPixelBuffer() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastPixelBuffer_ ? std::make_shared<TUOTimestampedPixelBuffer>(*lastPixelBuffer_) : nullptr;
}

std::shared_ptr<BOJVideoCapture> TUOScreenSharingFrameReceiver::videoCapture() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return videoCapture_;
}
