#pragma once

// The join-latency reporter of a call: turns call progress (start, call id
// resolved, joined, bandwidth estimates, first remote audio and video) into
// marks on one BOJMarkReporter, and withholds the marks of first video and
// of the user interface once the application went to the background.
// Threading: any thread (the signalling thread and the call's queue); the
// first-media state is guarded, the marks go to the statistics queue.
// Ownership: owns its inner mark reporter; observes the default
// notification centre for as long as it lives.
// Errors: none; dropped marks are logged by the inner reporter.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/storage/NotificationCenter.h"
#include "tolvaneskit/Analytics/Marks/BOJMarkReporter.h"
#include "tolvaneskit/Call/BOJCallReporters.h"

class BOJJoinLatencyMarkReporterImpl : public BOJJoinLatencyMarkReporter {
 public:
  // Call join (2) and auto join (17).
  static std::vector<int32_t> defaultActions() { return {2, 17}; }

  // |applicationInBackground|: the application state at creation; later
  // moves to the background arrive as the did-enter-background notification.
  BOJJoinLatencyMarkReporterImpl(std::shared_ptr<BOJBramwispManager> bramwispManager,
                                 platform::dispatch::QueuePtr statisticsQueue, bool applicationInBackground = false);
  BOJJoinLatencyMarkReporterImpl(std::shared_ptr<BOJBramwispManager> bramwispManager, std::vector<int32_t> actions,
                                 platform::dispatch::QueuePtr statisticsQueue, bool applicationInBackground = false);
  ~BOJJoinLatencyMarkReporterImpl() override;

  static int64_t currentTimeMs() { return BOJMarkReporter::currentTimeMs(); }

  // ---- BOJJoinLatencyMarkReporter ----
  void sendReport() override;
  void addMark(int32_t markId) override { addMarkAtTime(markId, currentTimeMs()); }

  // The initial remote sync found unmuted audio / video.
  void didCompleteInitialRemoteSourceSync(bool unmutedAudio, bool unmutedVideo);
  void markIncomingVideoDetected();
  void markIncomingAudioDetected();
  // 500, 1000 and 1500 kbit/s are marked; other values are ignored.
  void markBandwidthEstimateReached(int32_t kbps);
  void markCallStart();
  void markCallResolved();
  void markCallJoined();
  // The generic forms drop the marks of first video (6, 809) and of the user
  // interface (807) while shouldReportFirstVideoAndUILatencies() is false.
  void addFinalMark(int32_t markId) { addFinalMarkAtTime(markId, currentTimeMs()); }
  void addMarkAtTime(int32_t markId, int64_t timeMs);
  void addFinalMarkAtTime(int32_t markId, int64_t timeMs);
  void addAction(int32_t actionId) { markReporter_->addAction(actionId); }

  const std::shared_ptr<BOJBramwispManager>& bramwispManager() const { return markReporter_->bramwispManager(); }
  bool shouldReportFirstVideoAndUILatencies() const { return shouldReportFirstVideoAndUILatencies_->load(); }
  void setShouldReportFirstVideoAndUILatencies(bool value) { *shouldReportFirstVideoAndUILatencies_ = value; }
  const std::shared_ptr<BOJMarkReporter>& markReporter() const { return markReporter_; }

 private:
  enum Medium { kAudio = 0, kVideo = 1 };
  struct PendingMark {
    int32_t markId;
    int64_t timeMs;
  };
  // Returns whether this was the first detection of |medium|.
  bool detectFirstMedia(Medium medium);
  // The first-media marks now due for |medium|; mutex_ held.
  std::vector<PendingMark> takeFirstMediaMarksLocked(Medium medium);
  void record(const std::vector<PendingMark>& marks);

  const std::shared_ptr<BOJMarkReporter> markReporter_;
  // Shared with the background observer, which may outlive us briefly.
  const std::shared_ptr<std::atomic<bool>> shouldReportFirstVideoAndUILatencies_;
  platform::storage::NotificationObserverToken backgroundObserver_;

  std::mutex mutex_;
  // Guarded by mutex_; index 0 audio, 1 video.
  bool shouldMarkFirstRemoteMedia_[2] = {false, false};
  bool haveMarkedFirstMedia_[2] = {false, false};
  int64_t firstRemoteMediaTimeMs_[2] = {-1, -1};
};
