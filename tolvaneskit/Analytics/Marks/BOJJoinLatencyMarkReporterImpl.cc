#include "tolvaneskit/Analytics/Marks/BOJJoinLatencyMarkReporterImpl.h"

#include "tolvaneskit/Services/BramwispManagerService/BOJLog.h"

namespace {

constexpr int32_t kJoinLatencyMarkCallStart = 2;
constexpr int32_t kJoinLatencyMarkTolvaneIdResolved = 3;
constexpr int32_t kJoinLatencyMarkMucConnected = 4;
constexpr int32_t kJoinLatencyMarkFirstRemoteFeed = 6;
constexpr int32_t kJoinLatencyMarkFirstAudioPacketReceived = 7;
constexpr int32_t kJoinLatencyMarkUiFullyLoaded = 807;
constexpr int32_t kJoinLatencyMarkFirstRemoteAudioPlayed = 808;
constexpr int32_t kJoinLatencyMarkFirstRemoteVideoFrameDisplayed = 809;

bool BOJJoinLatencyIsVideoOrUIMark(int32_t markId) {
  return markId == kJoinLatencyMarkFirstRemoteFeed || markId == kJoinLatencyMarkUiFullyLoaded ||
         markId == kJoinLatencyMarkFirstRemoteVideoFrameDisplayed;
}

}  // namespace

BOJJoinLatencyMarkReporterImpl::BOJJoinLatencyMarkReporterImpl(std::shared_ptr<BOJBramwispManager> bramwispManager,
                                                               platform::dispatch::QueuePtr statisticsQueue,
                                                               bool applicationInBackground)
    : BOJJoinLatencyMarkReporterImpl(std::move(bramwispManager), defaultActions(), std::move(statisticsQueue),
                                     applicationInBackground) {}

BOJJoinLatencyMarkReporterImpl::BOJJoinLatencyMarkReporterImpl(std::shared_ptr<BOJBramwispManager> bramwispManager,
                                                               std::vector<int32_t> actions,
                                                               platform::dispatch::QueuePtr statisticsQueue,
                                                               bool applicationInBackground)
    : markReporter_(std::make_shared<BOJMarkReporter>(std::move(bramwispManager), std::move(statisticsQueue),
                                                      std::move(actions))),
      shouldReportFirstVideoAndUILatencies_(std::make_shared<std::atomic<bool>>(!applicationInBackground)) {
  std::shared_ptr<std::atomic<bool>> flag = shouldReportFirstVideoAndUILatencies_;
  backgroundObserver_ = platform::storage::NotificationCenter::defaultCenter().addObserver(
      platform::storage::kApplicationDidEnterBackgroundNotification, nullptr, nullptr,
      [flag](const platform::storage::Notification&) { *flag = false; });
}

BOJJoinLatencyMarkReporterImpl::~BOJJoinLatencyMarkReporterImpl() {
  platform::storage::NotificationCenter::defaultCenter().removeObserver(backgroundObserver_);
  BOJ_LOG_INFO("Dealloc.");
}

void BOJJoinLatencyMarkReporterImpl::sendReport() {
  BOJ_LOG_INFO("Sending report.");
  markReporter_->sendReport();
}

void BOJJoinLatencyMarkReporterImpl::record(const std::vector<PendingMark>& marks) {
  for (const PendingMark& m : marks) markReporter_->addMarkAtTime(m.markId, m.timeMs);
}

std::vector<BOJJoinLatencyMarkReporterImpl::PendingMark> BOJJoinLatencyMarkReporterImpl::takeFirstMediaMarksLocked(
    Medium medium) {
  if (!shouldMarkFirstRemoteMedia_[medium] || haveMarkedFirstMedia_[medium] ||
      firstRemoteMediaTimeMs_[medium] == -1) {
    return {};
  }
  const int64_t at = firstRemoteMediaTimeMs_[medium];
  std::vector<PendingMark> marks;
  if (medium == kAudio) {
    marks.push_back({kJoinLatencyMarkFirstRemoteAudioPlayed, at});
  } else {
    // Left unmarked so that a later try may still mark it.
    if (!shouldReportFirstVideoAndUILatencies()) return {};
    marks.push_back({kJoinLatencyMarkFirstRemoteVideoFrameDisplayed, at});
    marks.push_back({kJoinLatencyMarkFirstRemoteFeed, at});
  }
  haveMarkedFirstMedia_[medium] = true;
  return marks;
}

bool BOJJoinLatencyMarkReporterImpl::detectFirstMedia(Medium medium) {
  std::vector<PendingMark> marks;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (firstRemoteMediaTimeMs_[medium] != -1) return false;
    firstRemoteMediaTimeMs_[medium] = currentTimeMs();
    marks = takeFirstMediaMarksLocked(medium);
  }
  record(marks);
  return true;
}

void BOJJoinLatencyMarkReporterImpl::didCompleteInitialRemoteSourceSync(bool unmutedAudio, bool unmutedVideo) {
  std::vector<PendingMark> marks;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    shouldMarkFirstRemoteMedia_[kAudio] = unmutedAudio;
    shouldMarkFirstRemoteMedia_[kVideo] = unmutedVideo;
    marks = takeFirstMediaMarksLocked(kAudio);
    std::vector<PendingMark> video = takeFirstMediaMarksLocked(kVideo);
    marks.insert(marks.end(), video.begin(), video.end());
  }
  record(marks);
}

void BOJJoinLatencyMarkReporterImpl::markIncomingVideoDetected() { detectFirstMedia(kVideo); }

void BOJJoinLatencyMarkReporterImpl::markIncomingAudioDetected() {
  if (detectFirstMedia(kAudio)) markReporter_->addMark(kJoinLatencyMarkFirstAudioPacketReceived);
}

void BOJJoinLatencyMarkReporterImpl::markBandwidthEstimateReached(int32_t kbps) {
  switch (kbps) {
    case 500:
      markReporter_->addMark(10);
      break;
    case 1000:
      markReporter_->addMark(11);
      break;
    case 1500:
      markReporter_->addMark(12);
      break;
    default:
      break;
  }
}

void BOJJoinLatencyMarkReporterImpl::markCallStart() { markReporter_->addMark(kJoinLatencyMarkCallStart); }
void BOJJoinLatencyMarkReporterImpl::markCallResolved() { markReporter_->addMark(kJoinLatencyMarkTolvaneIdResolved); }
void BOJJoinLatencyMarkReporterImpl::markCallJoined() { markReporter_->addMark(kJoinLatencyMarkMucConnected); }

void BOJJoinLatencyMarkReporterImpl::addMarkAtTime(int32_t markId, int64_t timeMs) {
  if (!shouldReportFirstVideoAndUILatencies() && BOJJoinLatencyIsVideoOrUIMark(markId)) return;
  markReporter_->addMarkAtTime(markId, timeMs);
}

void BOJJoinLatencyMarkReporterImpl::addFinalMarkAtTime(int32_t markId, int64_t timeMs) {
  if (!shouldReportFirstVideoAndUILatencies() && BOJJoinLatencyIsVideoOrUIMark(markId)) return;
  markReporter_->addFinalMarkAtTime(markId, timeMs);
}
