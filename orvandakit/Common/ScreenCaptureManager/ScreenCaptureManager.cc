#include "orvandakit/Common/ScreenCaptureManager/ScreenCaptureManager.h"

#include "app/Logging/EUKLog.h"
#include "orvandakit/Common/ScreenCaptureManager/ScreenVideoCapture.h"

using screen_capture_deps::ScreenSharingDeviceMemoryClass;
using screen_capture_deps::ScreenSharingStateChangedEvent;

namespace {

bool isScreenCapture(const std::shared_ptr<BOJVideoCapture>& capture) {
  return dynamic_cast<ScreenVideoCapture*>(capture.get()) != nullptr;
}

}  // namespace

ScreenCaptureManager::ScreenCaptureManager(std::shared_ptr<Meeting> meeting,
                                           std::shared_ptr<screen_capture_deps::ScreenSharingMuteState> avMuteState,
                                           std::shared_ptr<ImpressionReporter> impressionReporter,
                                           ScreenCaptureManagerServices services)
    : lastFrameTimestamp_(platform::dispatch::clock().wallNow()),
      meeting_(std::move(meeting)),
      avMuteState_(std::move(avMuteState)),
      screenSharingManager_(std::move(services.screenSharingManager)),
      impressionReporter_(std::move(impressionReporter)),
      deviceMemoryClass_(screenSharingManager_->deviceMemoryClass()),
      timerService_(std::move(services.timerService)),
      isApplicationActive_(services.isApplicationActive ? std::move(services.isApplicationActive)
                                                        : std::function<bool()>([] { return true; })) {
  presentationHelper_ = meeting_->makePresentationHelper();
  screenSharingFrameReceiver_ = TUOScreenSharingFrameReceiver::initIPC(
      screenSharingManager_->ipcPortName(), screenSharingManager_->appGroupName(), std::move(services.sharedIPCManager));
}

std::shared_ptr<ScreenCaptureManager> ScreenCaptureManager::make(
    std::shared_ptr<Meeting> meeting, std::shared_ptr<screen_capture_deps::ScreenSharingMuteState> avMuteState,
    std::shared_ptr<ImpressionReporter> impressionReporter, ScreenCaptureManagerServices services) {
  if (!meeting || !services.screenSharingManager) return nullptr;
  std::shared_ptr<ScreenCaptureManager> manager(new ScreenCaptureManager(
      std::move(meeting), std::move(avMuteState), std::move(impressionReporter), std::move(services)));
  manager->attach();
  return manager;
}

void ScreenCaptureManager::attach() {
  screenSharingFrameReceiver_->setDelegate(std::static_pointer_cast<TUOScreenSharingFrameReceiverDelegate>(
      shared_from_this()));
  screenSharingManager_->addSubscriber<ScreenSharingStateChangedEvent>(
      shared_from_this(), [](ScreenCaptureManager& self, const ScreenSharingStateChangedEvent& event) {
        self.handleScreenSharingStateChangedEvent(event);
      });
}

ScreenCaptureManager::~ScreenCaptureManager() { invalidateTimers(); }

void ScreenCaptureManager::report(int32_t impression) {
  if (impressionReporter_) impressionReporter_->reportImpression(impression);
}

void ScreenCaptureManager::handleScreenSharingStateChangedEvent(const ScreenSharingStateChangedEvent& event) {
  if (event.oldValue() == event.newValue()) {
    EUK_LOG_ERROR("ScreenCaptureManager: handleScreenSharingStateChangedEvent called without change.");
    return;
  }
  EUK_LOG_INFO("ScreenCaptureManager: ScreenSharingState changed from %ld to %ld.",
               static_cast<long>(event.oldValue()), static_cast<long>(event.newValue()));
  screenSharingFrameReceiver_->setScreenSharingActive(screenSharingManager_->isScreenSharingActive());
  switch (event.newValue()) {
    case ScreenSharingState::inactive:
      if (isScreenCapture(meeting_->videoCapture())) stopScreenSharing();
      break;
    case ScreenSharingState::starting:
      startScreenSharingAndPresenting();
      break;
    case ScreenSharingState::active:
      EUK_LOG_INFO("ScreenCaptureManager: handleScreenSharingStateChangedEvent has nothing to do.");
      break;
    case ScreenSharingState::ending:
      screenSharingEnded();
      break;
  }
}

void ScreenCaptureManager::startScreenSharingAndPresenting() {
  if (screenSharingManager_->screenSharingState() != ScreenSharingState::starting) return;
  deviceVideoCapture_ = meeting_->videoCapture();
  if (deviceVideoCapture_) deviceVideoCapture_->setMuted(true);
  auto screenCapture = std::make_shared<ScreenVideoCapture>();
  if (!isApplicationActive_()) {
    EUK_LOG_INFO("ScreenCaptureManager: setting screenVideoCapture while app is not in foreground");
    screenCapture->setMuted(false);
    if (avMuteState_) avMuteState_->setIsSharingScreen(true);
    meeting_->setVideoCapture(screenCapture);
  } else {
    EUK_LOG_INFO("ScreenCaptureManager: setting screenVideoCapture while app is active");
    meeting_->setVideoCapture(screenCapture);
    screenCapture->setMuted(false);
    if (avMuteState_) avMuteState_->setIsSharingScreen(true);
  }
  meeting_->prepareAudioScreenshare();
  screenSharingFrameReceiver_->screenSharingStarted(screenCapture, meeting_->audioCapture());
  report(kVoskScreenSharingStarted);
  switch (deviceMemoryClass_) {
    case ScreenSharingDeviceMemoryClass::low:
      report(kVoskScreenSharingLowMemory);
      break;
    case ScreenSharingDeviceMemoryClass::medium:
      report(kVoskScreenSharingMediumMemory);
      break;
    case ScreenSharingDeviceMemoryClass::high:
      report(kVoskScreenSharingHighMemory);
      break;
  }
  screenSharingManager_->setScreenSharingState(ScreenSharingState::active);

  std::weak_ptr<ScreenCaptureManager> weak = shared_from_this();
  if (presentationHelper_) {
    presentationHelper_->startPresenting([weak](bool success) {
      auto self = weak.lock();
      if (!self || success || !self->screenSharingManager_->isScreenSharingActive()) return;
      EUK_LOG_ERROR("ScreenCaptureManager: Error updating meeting space presenter, ending presentation.");
      self->screenSharingManager_->endScreenSharing(ScreenSharingEndCause::unknown);
    });
  }
  if (!timerService_) return;
  invalidateTimers();
  broadcastUploadExtensionHeartbeatCheckTimer_ = timerService_->scheduledTimer(
      screenSharingManager_->heartbeatCheckInterval(), true, [weak](TimerProtocol&) {
        if (auto self = weak.lock()) self->checkIfExtensionIsStillAliveAndStopScreenSharingIfNeeded();
      });
  droppedFrameCheckTimer_ = timerService_->scheduledTimer(kDroppedFrameCheckInterval, true, [weak](TimerProtocol&) {
    if (auto self = weak.lock()) self->screenSharingFrameReceiver_->provideLastFrameAgainIfNeeded();
  });
}

void ScreenCaptureManager::stopScreenSharing() {
  screenSharingFrameReceiver_->cleanUpVideoCapture();
  auto current = meeting_->videoCapture();
  if (isScreenCapture(current)) {
    provideBlackFrame();
    current->setMuted(true);
  }
  if (deviceVideoCapture_) {
    meeting_->setVideoCapture(deviceVideoCapture_);
    if (avMuteState_) avMuteState_->setIsSharingScreen(false);
  }
  if (presentationHelper_) presentationHelper_->stopPresenting(nullptr);
  invalidateTimers();
  lastProvidedFrame_.reset();
}

void ScreenCaptureManager::screenSharingEnded() {
  const ScreenSharingEndCause cause = screenSharingManager_->screenSharingEndCause();
  EUK_LOG_INFO("ScreenCaptureManager ending due to screenSharingEndCause: %ld", static_cast<long>(cause));
  stopScreenSharing();
  switch (cause) {
    case ScreenSharingEndCause::userEnded:
      report(kVoskScreenSharingStoppedUserEndedViaApp);
      break;
    case ScreenSharingEndCause::anotherParticipantBecamePresenter:
      report(kVoskScreenSharingStoppedAnotherParticipantReplacedUser);
      break;
    case ScreenSharingEndCause::extensionWasStoppedViaSystemMenus:
      report(kVoskScreenSharingStoppedUserEndedViaSystem);
      break;
    default:
      break;
  }
  screenSharingManager_->setScreenSharingState(ScreenSharingState::inactive);
}

void ScreenCaptureManager::checkIfExtensionIsStillAliveAndStopScreenSharingIfNeeded() {
  EUK_LOG_INFO("ScreenCaptureManager: Checking extension heartbeat.");
  if (!screenSharingManager_->isScreenSharingActive() || screenSharingManager_->isExtensionHeartbeatRecent()) return;
  EUK_LOG_ERROR("ScreenCaptureManager: Extension has stopped unexpectedly. Ending screen sharing.");
  report(kVoskScreenSharingStoppedExtensionStopped);
  screenSharingManager_->endScreenSharing(ScreenSharingEndCause::unknown);
}

void ScreenCaptureManager::provideFrame(const ScreenImageRef& image, platform::dispatch::WallTime timestamp) {
  if (!image) return;
  PixelBufferRef buffer = pixelBufferConverter_.convertToPixelBuffer(*image);
  if (!buffer) return;
  auto* screenCapture = dynamic_cast<ScreenVideoCapture*>(meeting_->videoCapture().get());
  if (!screenCapture) return;
  screenCapture->providePixelBuffer(buffer);
  lastProvidedFrame_ = image;
  lastFrameTimestamp_ = timestamp;
}

void ScreenCaptureManager::provideBlackFrame() {
  if (!lastProvidedFrame_) return;
  const ImageExtent extent = lastProvidedFrame_->extent();
  if (!extent.isFinite() || extent.isNull()) return;
  EUK_LOG_INFO("ScreenCaptureManager: providing black frame.");
  provideFrame(ScreenImage::constantColor({0, 0, 0, 255})->croppedTo(extent), platform::dispatch::clock().wallNow());
}

void ScreenCaptureManager::frameReceiverDidStartSharing(TUOScreenSharingFrameReceiver&) {
  startScreenSharingAndPresenting();
}

void ScreenCaptureManager::frameReceiverDidEndSharing(TUOScreenSharingFrameReceiver&) {}

void ScreenCaptureManager::frameReceiverDidChangeSampleRate(TUOScreenSharingFrameReceiver&, uint64_t sampleRate) {
  screenSharingManager_->setAudioTargetSampleRate(static_cast<double>(sampleRate));
}

void ScreenCaptureManager::invalidateTimers() {
  if (broadcastUploadExtensionHeartbeatCheckTimer_) broadcastUploadExtensionHeartbeatCheckTimer_->invalidate();
  if (droppedFrameCheckTimer_) droppedFrameCheckTimer_->invalidate();
  broadcastUploadExtensionHeartbeatCheckTimer_.reset();
  droppedFrameCheckTimer_.reset();
}
