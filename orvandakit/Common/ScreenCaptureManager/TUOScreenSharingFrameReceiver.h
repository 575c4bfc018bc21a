#pragma once

// The app's end of the screen-broadcast link: subscribes to the extension's
// four messages on the shared IPC port, turns video messages into frames
// for the call's screen capture (decoded, converted to BGRA, fitted into a
// 1280 box and turned upright) and audio messages into screen audio for the
// call's audio capture, and tells its delegate when sharing starts, ends or
// the screen audio's rate changes.
// Threading: messages arrive on the IPC manager's delivery queue (the main
// queue); video handling holds the receiver's lock, the rest runs on the
// main queue without it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "orvandakit/Common/PixelBufferConverter/PixelBuffer.h"
#include "orvandakit/Services/IPCManager/TUOSharedIPCManager.h"
#include "tolvaneskit/Analytics/Capture/BOJAudioCaptureEvents.h"
#include "tolvaneskit/Call/BOJCaptures.h"

inline constexpr const char* kIPCBroadcastStartedMessageName = "IPCBroadcastStartedMessageName";
inline constexpr const char* kIPCBroadcastFinishedMessageName = "IPCBroadcastFinishedMessageName";
inline constexpr const char* kIPCBroadcastVideoSampleMessageName = "IPCBroadcastVideoSampleMessageName";
inline constexpr const char* kIPCBroadcastAudioSampleMessageName = "IPCBroadcastAudioSampleMessageName";

// A frame as last accepted. |timestamp| is the extension's capture time and
// orders frames; |providedAt| is when it was last given to the capture.
struct TUOTimestampedPixelBuffer {
  uint32_t orientation = 1;
  PixelBufferRef pixelBuffer;
  double timestamp = 0;
  double providedAt = 0;

  // Marks the buffer as given to the capture now (media time). The capture
  // time stays, so a re-provided frame never makes the extension's next
  // frame look out of order.
  void updateTimestamp();
};

class TUOScreenSharingFrameReceiver;

class TUOScreenSharingFrameReceiverDelegate {
 public:
  virtual ~TUOScreenSharingFrameReceiverDelegate() = default;
  virtual void frameReceiverDidStartSharing(TUOScreenSharingFrameReceiver& receiver) = 0;
  virtual void frameReceiverDidEndSharing(TUOScreenSharingFrameReceiver& receiver) = 0;
  virtual void frameReceiverDidChangeSampleRate(TUOScreenSharingFrameReceiver& receiver, uint64_t sampleRate) = 0;
};

class TUOScreenSharingFrameReceiver : public PSObject,
                                      public std::enable_shared_from_this<TUOScreenSharingFrameReceiver> {
 public:
  static constexpr size_t kDesiredMaxSize = 1280;
  static constexpr double kReprovideAfterSeconds = 0.5;

  // Subscribes to the four messages; on the first failure logs and stops,
  // leaving ipcInitialized() false.
  static std::shared_ptr<TUOScreenSharingFrameReceiver> initIPC(const std::string& portName,
                                                                const std::string& appGroupName,
                                                                std::shared_ptr<TUOSharedIPCManager> sharedIPCManager);
  ~TUOScreenSharingFrameReceiver() override;

  void screenSharingStarted(std::shared_ptr<BOJVideoCapture> videoCapture,
                            std::shared_ptr<BOJAudioCapture> audioCapture);
  void handleScreenshareSampleRateChanged(const BOJAudioCaptureScreenshareSampleRateChangedEvent& event);
  void cleanUpVideoCapture();
  void sharingStarted();
  void sharingEnded();
  void provideLastFrameAgainIfNeeded();
  void receivedAudioSampleData(const std::vector<uint8_t>& data);
  void receivedVideoSampleData(const std::vector<uint8_t>& data);

  const std::string& sharedIPCPortName() const { return portName_; }
  const std::string& appGroupName() const { return appGroupName_; }
  bool ipcInitialized() const { return ipcInitialized_; }
  bool isScreenSharingActive() const;
  void setScreenSharingActive(bool active);
  double lastFrameTimestamp() const;
  std::shared_ptr<const TUOTimestampedPixelBuffer> lastPixelBuffer() const;
  std::shared_ptr<BOJVideoCapture> videoCapture() const;
  std::shared_ptr<BOJAudioCapture> audioCapture() const { return audioCapture_; }
  void setDelegate(std::weak_ptr<TUOScreenSharingFrameReceiverDelegate> delegate) { delegate_ = std::move(delegate); }

 private:
  TUOScreenSharingFrameReceiver(std::string portName, std::string appGroupName,
                                std::shared_ptr<TUOSharedIPCManager> sharedIPCManager);
  void subscribeToIPC();
  // The frame as it goes to the capture: BGRA, fitted, upright, each step
  // falling back to the previous result when it fails.
  static PixelBufferRef prepareFrame(const PixelBufferRef& decoded, uint32_t orientation);

  const std::string portName_;
  const std::string appGroupName_;
  const std::shared_ptr<TUOSharedIPCManager> sharedIPCManager_;
  bool ipcInitialized_ = false;
  std::weak_ptr<TUOScreenSharingFrameReceiverDelegate> delegate_;
  std::shared_ptr<BOJAudioCapture> audioCapture_;

  mutable std::mutex mutex_;  // guards the fields below
  std::shared_ptr<BOJVideoCapture> videoCapture_;
  std::shared_ptr<TUOTimestampedPixelBuffer> lastPixelBuffer_;
  double lastFrameTimestamp_ = 0;
  bool isScreenSharingActive_ = false;
};
