#pragma once

// One remote participant's video: its renderers and the media session's
// remote video source feeding them. Stands in for the camera kit's stream
// (renderers draw nothing yet); the media object keeps one per participant.
// Threading: main queue only.
// Ownership: renderers are held weakly; the remote source by reference; the
// view-request sender (the media object) weakly.

#include <api/scoped_refptr.h>

#include <memory>
#include <string>
#include <vector>

namespace stennic {
class RemoteVideoSourceInterface;
}
namespace webrtc {
class VideoFrame;
}

// Renderers and streams that notice frames that stopped coming.
class BOJSkippedFramesHandler {
 public:
  virtual ~BOJSkippedFramesHandler() = default;
  virtual void checkForSkippedFrames() = 0;
};

class BOJLocalVideoRenderer : public BOJSkippedFramesHandler {
 public:
  // Called on the capture's delivery thread.
  virtual void renderLocalVideoFrame(const webrtc::VideoFrame& frame, bool mirrored) = 0;
};

class BOJRemoteVideoRenderer : public BOJSkippedFramesHandler {};

// Batches the view requests of the remote streams (the media object).
class BOJViewRequestSender {
 public:
  virtual ~BOJViewRequestSender() = default;
  virtual void scheduleViewRequestForParticipantID(const std::string& participantID) = 0;
};

struct BOJVideoStreamSettings {
  int32_t maxViewRequestSize = 0;
  bool allowCaptureWhenAppIsInactive = false;
  bool useMetalRenderer = false;
  bool useRGBPixelBuffer = false;
};

class BOJVideoStream : public BOJSkippedFramesHandler {
 public:
  BOJVideoStream(std::string participantID, BOJVideoStreamSettings settings,
                 std::weak_ptr<BOJViewRequestSender> viewRequestSender);
  ~BOJVideoStream() override;

  const std::string& participantID() const { return participantID_; }
  const BOJVideoStreamSettings& settings() const { return settings_; }
  // A renderer or a remote source is attached.
  bool isActive() const;
  bool hasShutdown() const { return shutdown_; }
  void shutdown();

  // Each change of what is shown asks the sender for a view request.
  void addRenderer(const std::shared_ptr<BOJRemoteVideoRenderer>& renderer);
  void removeRenderer(const std::shared_ptr<BOJRemoteVideoRenderer>& renderer);
  void setRemoteVideoSource(rtc::scoped_refptr<stennic::RemoteVideoSourceInterface> source);
  const rtc::scoped_refptr<stennic::RemoteVideoSourceInterface>& remoteVideoSource() const { return source_; }
  size_t rendererCount() const;

  // Sends the stream's current view request (the sender's batch calls it).
  void updateViewRequest();
  int viewRequestUpdates() const { return viewRequestUpdates_; }

  void checkForSkippedFrames() override;

 private:
  void requestViewUpdate();

  std::string participantID_;
  BOJVideoStreamSettings settings_;
  std::weak_ptr<BOJViewRequestSender> viewRequestSender_;
  std::vector<std::weak_ptr<BOJRemoteVideoRenderer>> renderers_;
  rtc::scoped_refptr<stennic::RemoteVideoSourceInterface> source_;
  bool shutdown_ = false;
  int viewRequestUpdates_ = 0;
};
