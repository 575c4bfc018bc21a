#pragma once

// The call's media side: the engine's worker thread ("Stennic Worker") and,
// optionally, its network thread ("Stennic Network") with the socket server,
// the network manager and packet-socket factory its port allocators share,
// the codec factories, the local video track source the camera feeds, the
// table of remote video streams and the batching of their view requests.
// The call makes one at its creation and shuts it down at disconnect.
//
// Threading: main queue, except: the BOJStennicMediaObject calls (the
// platform helper asks them on the signalling thread), videoTrackSource and
// add/removeRemoteVideoSourceInterface (signalling thread: the latter read the participant id
// there and move the rest to the main queue), and provideFrame (the
// capture's delivery thread). Timers and batches run on the main queue.
// Ownership: owns the engine threads and network pieces; port allocators it
// makes must be destroyed before it. Renderers are held weakly; the
// signalling side weakly. Make it with make() (it hands out weak references
// to itself).
// Errors: none; requests after shutdown are ignored (local renderers are
// still accepted).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <api/scoped_refptr.h>

#include "tolvaneskit/Analytics/Statistics/BOJHistogram.h"
#include "tolvaneskit/Call/BOJTolvaneConfiguration.h"
#include "tolvaneskit/Media/BOJVideoStream.h"
#include "tolvaneskit/Signaling/BOJTolvaneSignaling.h"
#include "tolvaneskit/System/BOJMediaStatisticsSource.h"

namespace rtc {
class NetworkManager;
class PacketSocketFactory;
class SocketServer;
}  // namespace rtc

class BOJImpressionReporter;
class BOJMediaVideoTrackSource;
class BOJSharedSignalingThread;

// What the media side asks of the call's signalling side (setSignaling
// wraps the signalling object in one).
class BOJTolvaneMediaSignaling {
 public:
  virtual ~BOJTolvaneMediaSignaling() = default;
  virtual void beginVideoRequestGroup() = 0;
  virtual void endVideoRequestGroup() = 0;
};

// Settings of the media side that are not call switches.
struct BOJTolvaneMediaOptions {
  // Only 127.0.0.1 is listed (the endpoint is on loopback).
  bool loopbackOnly = false;
  // STUN hosts of the port allocators, each at port 3478.
  std::vector<std::string> stunHosts;
};

class BOJTolvaneMedia : public BOJTolvaneSignalingMedia,
                        public BOJViewRequestSender,
                        public BOJMediaStatisticsSource,
                        public std::enable_shared_from_this<BOJTolvaneMedia> {
 public:
  static constexpr int32_t kEncoderFallbackImpression = 8041;
  static constexpr int kStunPort = 3478;

  // |impressionReporter| may be null. |signalingThread| outlives the media.
  static std::shared_ptr<BOJTolvaneMedia> make(BOJTolvaneConfigurationRef configuration,
                                               std::shared_ptr<BOJImpressionReporter> impressionReporter,
                                               BOJSharedSignalingThread& signalingThread,
                                               BOJTolvaneMediaOptions options = {});
  ~BOJTolvaneMedia() override;
  BOJTolvaneMedia(const BOJTolvaneMedia&) = delete;
  BOJTolvaneMedia& operator=(const BOJTolvaneMedia&) = delete;

  void start() override;
  // Cleans up at once on the main thread, else on the main queue.
  void shutdown() override;
  bool hasShutdown() const { return hasShutdown_; }

  // ---- BOJStennicMediaObject ----
  rtc::Thread* networkThread() override;
  rtc::Thread* workerThread() override;
  std::unique_ptr<cricket::PortAllocator> createPortAllocator() override;
  std::unique_ptr<webrtc::VideoEncoderFactory> createVideoEncoderFactory() override;
  std::unique_ptr<webrtc::VideoDecoderFactory> createVideoDecoderFactory() override;

  webrtc::VideoTrackSourceInterface* videoTrackSource() override;
  const rtc::scoped_refptr<BOJMediaVideoTrackSource>& localVideoTrackSource() const { return videoTrackSource_; }
  void setRequestedResolution(int width, int height, int framerate) override;
  // The interfaces the network manager leaves out (cellular ones when
  // cellular use is not allowed).
  const std::vector<std::string>& ignoredNetworkInterfaces() const { return ignoredInterfaces_; }
  const std::vector<std::string>& stunHosts() const { return options_.stunHosts; }

  // ---- Renderers and remote streams ----
  void addLocalVideoRenderer(const std::shared_ptr<BOJLocalVideoRenderer>& renderer);
  void removeLocalVideoRenderer(const std::shared_ptr<BOJLocalVideoRenderer>& renderer);
  void addRemoteVideoRenderer(const std::shared_ptr<BOJRemoteVideoRenderer>& renderer,
                              const std::string& participantID);
  void removeRemoteVideoRenderer(const std::shared_ptr<BOJRemoteVideoRenderer>& renderer,
                                 const std::string& participantID);
  void addRemoteVideoSourceInterface(const rtc::scoped_refptr<stennic::RemoteVideoSourceInterface>& source) override;
  void removeRemoteVideoSourceInterface(const rtc::scoped_refptr<stennic::RemoteVideoSourceInterface>& source) override;
  std::shared_ptr<BOJVideoStream> streamForParticipantID(const std::string& participantID, bool create = true);
  void removeStreamIfNeeded(const std::string& participantID);
  const std::map<std::string, std::shared_ptr<BOJVideoStream>>& videoStreams() const { return videoStreams_; }

  // ---- View requests ----
  void scheduleViewRequestForParticipantID(const std::string& participantID) override;
  void updateViewRequests();
  void updateViewRequestForParticipantID(const std::string& participantID);
  const std::set<std::string>& pendingViewRequests() const { return pendingViewRequests_; }

  // ---- From the camera capture ----
  void provideFrame(const webrtc::VideoFrame& frame, bool mirrored);
  // Publishes BOJTolvaneMediaScreencastStateUpdatedEvent when it changes.
  void setVideoCaptureIsScreencast(bool screencast);
  void didMeasureBrightness(float brightness);
  BOJHistogram cameraBrightnessHistogram() const;
  // (brightness + 10) * 100 / 20, truncated.
  static int64_t brightnessBucket(float brightness);

  void checkForSkippedFrames();
  bool skippingFramesTimerRunning() const { return skippingFramesTimerRunning_; }

  // ---- BOJMediaStatisticsSource (any thread) ----
  std::weak_ptr<BOJMediaStatisticsSource> statisticsSource() override { return weak_from_this(); }
  Histogram cameraBrightnessHistogramMessage() const override;
  void resetCameraBrightnessHistogram() override;
  // The streams keep no delay or frame-rate trackers, nor the camera a
  // frame information tracker, yet: all unknown.
  std::shared_ptr<BOJDelayTracker> oneWayDelayTracker(const std::string&) override { return nullptr; }
  std::shared_ptr<BOJFrameRateTracker> inputFrameRateTracker(const std::string&) override { return nullptr; }
  std::shared_ptr<BOJFrameRateTracker> outputFrameRateTracker(const std::string&) override { return nullptr; }
  std::shared_ptr<BOJVideoFrameInfoTracker> videoFrameInfoTracker() override { return nullptr; }

  const BOJTolvaneConfigurationRef& configuration() const { return configuration_; }
  void setSignaling(std::weak_ptr<BOJTolvaneSignaling> signaling) override;
  void setSignaling(std::weak_ptr<BOJTolvaneMediaSignaling> signaling) { signaling_ = std::move(signaling); }

  // The kit's encoder fell back: impression 8041.
  void videoEncoderFactoryFallbackDidTrigger();

 private:
  BOJTolvaneMedia(BOJTolvaneConfigurationRef configuration, std::shared_ptr<BOJImpressionReporter> impressionReporter,
                  BOJSharedSignalingThread& signalingThread, BOJTolvaneMediaOptions options);
  void cleanUp();
  void startSkippingFramesTimerIfNeeded();
  void scheduleSkippingFramesCheck(uint64_t generation, bool atOnce);

  BOJTolvaneConfigurationRef configuration_;
  BOJTolvaneMediaOptions options_;
  std::shared_ptr<BOJImpressionReporter> impressionReporter_;
  BOJSharedSignalingThread& signalingThread_;

  std::unique_ptr<rtc::SocketServer> socketServer_;
  std::unique_ptr<rtc::Thread> socketThread_;  // network thread, or worker without one
  std::unique_ptr<rtc::Thread> plainWorkerThread_;
  std::unique_ptr<rtc::NetworkManager> networkManager_;
  std::unique_ptr<rtc::PacketSocketFactory> packetSocketFactory_;
  std::vector<std::string> ignoredInterfaces_;
  rtc::scoped_refptr<BOJMediaVideoTrackSource> videoTrackSource_;

  // Frames arrive on the capture's thread while the main queue edits the table.
  mutable std::mutex localRenderersMutex_;
  std::vector<std::weak_ptr<BOJLocalVideoRenderer>> localVideoRenderers_;

  std::map<std::string, std::shared_ptr<BOJVideoStream>> videoStreams_;
  std::set<std::string> pendingViewRequests_;
  // Fed by the capture, read by the media library's statistics.
  mutable std::mutex brightnessMutex_;
  BOJHistogram cameraBrightnessHistogram_;  // guarded by brightnessMutex_
  std::weak_ptr<BOJTolvaneMediaSignaling> signaling_;
  std::shared_ptr<BOJTolvaneMediaSignaling> signalingAdapter_;
  bool hasShutdown_ = false;
  bool skippingFramesTimerRunning_ = false;
  uint64_t skippingFramesTimerGeneration_ = 0;
};
