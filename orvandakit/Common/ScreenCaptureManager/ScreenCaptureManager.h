#pragma once

// Turns the shared screen into the call's outgoing video while the local
// user shares: follows the shared sharing state, swaps the meeting's camera
// capture for a screen capture and back, makes the local device presenter,
// watches the broadcast extension's heartbeat and repeats the last frame
// when the extension goes quiet. One per call context, made by it.
// Threading: main queue (state events, timers and the receiver's delegate
// calls all arrive there).

#include <functional>
#include <memory>
#include <optional>

#include "app/PubSub/PSObject.h"
#include "orvandakit/Common/PixelBufferConverter/PixelBufferConverter.h"
#include "orvandakit/Common/ScreenCaptureManager/ScreenCaptureNeighbours.h"
#include "orvandakit/Common/ScreenCaptureManager/TUOScreenSharingFrameReceiver.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/TimerService/TimerService.h"
#include "orvandakit/VoskKitShim/API/Meeting.h"
#include "platform/dispatch/Clock.h"

// Impression codes of screen sharing.
enum ScreenSharingImpression : int32_t {
  kVoskScreenSharingLowMemory = 5849,
  kVoskScreenSharingMediumMemory = 5850,
  kVoskScreenSharingHighMemory = 5851,
  kVoskScreenSharingStarted = 5852,
  kVoskScreenSharingStoppedUserEndedViaApp = 5857,
  kVoskScreenSharingStoppedUserEndedViaSystem = 5858,
  kVoskScreenSharingStoppedExtensionStopped = 5859,
  kVoskScreenSharingStoppedAnotherParticipantReplacedUser = 5860,
};

// The application-wide services the manager takes at construction (looked
// up in the registry by whoever makes it).
struct ScreenCaptureManagerServices {
  std::shared_ptr<screen_capture_deps::ScreenSharingService> screenSharingManager;
  std::shared_ptr<TUOSharedIPCManager> sharedIPCManager;
  std::shared_ptr<TimerService> timerService;
  // Whether the application is in the foreground; a desktop app always is.
  std::function<bool()> isApplicationActive;
};

class ScreenCaptureManager : public PSObject,
                             public TUOScreenSharingFrameReceiverDelegate,
                             public std::enable_shared_from_this<ScreenCaptureManager> {
 public:
  static constexpr double kDroppedFrameCheckInterval = 1.0;

  static std::shared_ptr<ScreenCaptureManager> make(std::shared_ptr<Meeting> meeting,
                                                    std::shared_ptr<screen_capture_deps::ScreenSharingMuteState> avMuteState,
                                                    std::shared_ptr<ImpressionReporter> impressionReporter,
                                                    ScreenCaptureManagerServices services);
  ~ScreenCaptureManager() override;

  void startScreenSharingAndPresenting();
  void stopScreenSharing();
  void provideFrame(const ScreenImageRef& image, platform::dispatch::WallTime timestamp);
  void handleScreenSharingStateChangedEvent(const screen_capture_deps::ScreenSharingStateChangedEvent& event);
  void screenSharingEnded();
  void provideBlackFrame();
  void checkIfExtensionIsStillAliveAndStopScreenSharingIfNeeded();

  // TUOScreenSharingFrameReceiverDelegate
  void frameReceiverDidStartSharing(TUOScreenSharingFrameReceiver& receiver) override;
  void frameReceiverDidEndSharing(TUOScreenSharingFrameReceiver& receiver) override;
  void frameReceiverDidChangeSampleRate(TUOScreenSharingFrameReceiver& receiver, uint64_t sampleRate) override;

  const std::shared_ptr<TUOScreenSharingFrameReceiver>& screenSharingFrameReceiver() const {
    return screenSharingFrameReceiver_;
  }
  const std::shared_ptr<BOJVideoCapture>& deviceVideoCapture() const { return deviceVideoCapture_; }
  const ScreenImageRef& lastProvidedFrame() const { return lastProvidedFrame_; }
  platform::dispatch::WallTime lastFrameTimestamp() const { return lastFrameTimestamp_; }

 private:
  ScreenCaptureManager(std::shared_ptr<Meeting> meeting,
                       std::shared_ptr<screen_capture_deps::ScreenSharingMuteState> avMuteState,
                       std::shared_ptr<ImpressionReporter> impressionReporter, ScreenCaptureManagerServices services);
  void attach();
  void report(int32_t impression);
  void invalidateTimers();

  PixelBufferConverter pixelBufferConverter_;
  platform::dispatch::WallTime lastFrameTimestamp_;
  ScreenImageRef lastProvidedFrame_;
  std::shared_ptr<BOJVideoCapture> deviceVideoCapture_;
  std::shared_ptr<Meeting> meeting_;
  std::shared_ptr<screen_capture_deps::ScreenSharingMuteState> avMuteState_;
  std::shared_ptr<screen_capture_deps::ScreenSharingService> screenSharingManager_;
  std::shared_ptr<PresentationHelper> presentationHelper_;
  std::shared_ptr<ImpressionReporter> impressionReporter_;
  std::shared_ptr<TimerProtocol> broadcastUploadExtensionHeartbeatCheckTimer_;
  std::shared_ptr<TimerProtocol> droppedFrameCheckTimer_;
  screen_capture_deps::ScreenSharingDeviceMemoryClass deviceMemoryClass_;
  std::shared_ptr<TUOScreenSharingFrameReceiver> screenSharingFrameReceiver_;
  std::shared_ptr<TimerService> timerService_;
  std::function<bool()> isApplicationActive_;
};
