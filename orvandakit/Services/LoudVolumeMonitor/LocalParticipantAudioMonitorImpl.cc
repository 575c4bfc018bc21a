#include "orvandakit/Services/LoudVolumeMonitor/LocalParticipantAudioMonitorImpl.h"

#include <array>
#include <chrono>
#include <cmath>
#include <string>

#include "app/Logging/EUKLog.h"
#include "app/Logging/EUKLogLevel.h"
#include "orvandakit/Services/AudioVideo/AVMuteStateEvents.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"

namespace {

constexpr int64_t kLoudLevel = 4;
constexpr double kSamplingInterval = 0.1;
constexpr int kReadingsBeforePrompt = 5;  // a prompt once the count exceeds this
constexpr double kQuietPeriod = 1.0;
constexpr std::array<double, 5> kCooldowns = {120, 240, 480, 960, 1920};
constexpr std::chrono::milliseconds kUnmuteAttributionWindow{15000};

constexpr int32_t kImpressionLoudReading = 7646;
constexpr int32_t kImpressionPrompt = 7647;
constexpr int32_t kImpressionQuietReading = 7648;
constexpr int32_t kImpressionCooldownEnded = 7650;
constexpr int32_t kImpressionUnmuteAfterPrompt = 8420;

#define LOUD_VOLUME_LOG(...) EUKLogWithFormat(EUKLogLevelInfo, __FILE__, __func__, __LINE__, nullptr, __VA_ARGS__)

}  // namespace

LocalParticipantAudioMonitorImpl::LocalParticipantAudioMonitorImpl(std::shared_ptr<PSPublisher> avMuteState,
                                                                   std::shared_ptr<ImpressionService> impressionService,
                                                                   std::shared_ptr<PSPublisher> meeting,
                                                                   std::shared_ptr<TimerService> timerService)
    : avMuteState_(std::move(avMuteState)),
      impressionService_(std::move(impressionService)),
      meeting_(std::move(meeting)),
      timerService_(std::move(timerService)) {}

std::shared_ptr<LocalParticipantAudioMonitorImpl> LocalParticipantAudioMonitorImpl::make(
    std::shared_ptr<PSPublisher> avMuteState, std::shared_ptr<ImpressionService> impressionService,
    std::shared_ptr<PSPublisher> meeting, std::shared_ptr<TimerService> timerService) {
  auto monitor = std::shared_ptr<LocalParticipantAudioMonitorImpl>(new LocalParticipantAudioMonitorImpl(
      std::move(avMuteState), std::move(impressionService), std::move(meeting), std::move(timerService)));
  monitor->subscribe();
  return monitor;
}

LocalParticipantAudioMonitorImpl::~LocalParticipantAudioMonitorImpl() {
  endCheck();
  cancelQuietPeriod();
  if (triggerCooldownTimer_) triggerCooldownTimer_->invalidate();
  triggerCooldownTimer_.reset();
}

void LocalParticipantAudioMonitorImpl::subscribe() {
  // The bus holds the subscriber weakly and hands it back to the handler.
  auto self = shared_from_this();
  if (meeting_) {
    meeting_->addSubscriber<BOJTolvaneCallVolumeLevelsUpdatedEvent>(
        self, [](LocalParticipantAudioMonitorImpl& monitor, const BOJTolvaneCallVolumeLevelsUpdatedEvent& event) {
          const double level = event.localVolumeLevel();
          if (!std::isfinite(level)) return;  // no usable local level
          monitor.localVolumeLevel_ = static_cast<int64_t>(level);
          monitor.handleStateChange();
        });
  }
  if (avMuteState_) {
    avMuteState_->addSubscriber<AudioStateChangedEvent>(
        self, [](LocalParticipantAudioMonitorImpl& monitor, const AudioStateChangedEvent& event) {
          monitor.handleMuteChange(event.isAudioEnabled());
        });
  }
}

void LocalParticipantAudioMonitorImpl::start() { started_ = true; }

void LocalParticipantAudioMonitorImpl::stop() {
  started_ = false;
  endCheck();
  cancelQuietPeriod();
}

void LocalParticipantAudioMonitorImpl::report(int32_t impression) {
  if (!impressionService_) return;
  if (auto reporter = impressionService_->impressionReporter()) reporter->reportImpression(impression);
}

void LocalParticipantAudioMonitorImpl::handleStateChange() {
  if (!started_) return;
  if (!isMicrophoneMuted_) {
    endCheck();
    cancelQuietPeriod();
    return;
  }
  if (triggerCooldownTimer_) return;
  if (localVolumeLevel_ < kLoudLevel) return;
  if (volumeCheckTimer_) return;
  LOUD_VOLUME_LOG("First loud reading made.");
  report(kImpressionLoudReading);
  loudVolumeCount_ = 1;
  std::weak_ptr<LocalParticipantAudioMonitorImpl> weakSelf = weak_from_this();
  volumeCheckTimer_ = timerService_->scheduledTimer(kSamplingInterval, true, [weakSelf](TimerProtocol&) {
    if (auto self = weakSelf.lock()) self->samplingTick();
  });
}

void LocalParticipantAudioMonitorImpl::samplingTick() {
  if (localVolumeLevel_ >= kLoudLevel) {
    ++loudVolumeCount_;
    LOUD_VOLUME_LOG("Loud reading %@ made. Cancelling quiet period detection.", static_cast<int64_t>(loudVolumeCount_));
    report(kImpressionLoudReading);
    cancelQuietPeriod();
    if (loudVolumeCount_ > kReadingsBeforePrompt) {
      publishLoudVolumeDetectedWhileMutedEventAndResetState();
      endCheck();
    }
    return;
  }
  report(kImpressionQuietReading);
  if (quietPeriodTimer_) return;
  std::weak_ptr<LocalParticipantAudioMonitorImpl> weakSelf = weak_from_this();
  quietPeriodTimer_ = timerService_->scheduledTimer(kQuietPeriod, false, [weakSelf](TimerProtocol&) {
    if (auto self = weakSelf.lock()) {
      self->endCheck();
      self->cancelQuietPeriod();
    }
  });
}

void LocalParticipantAudioMonitorImpl::endCheck() {
  if (volumeCheckTimer_) volumeCheckTimer_->invalidate();
  volumeCheckTimer_.reset();
  loudVolumeCount_ = 0;
}

void LocalParticipantAudioMonitorImpl::cancelQuietPeriod() {
  if (quietPeriodTimer_) quietPeriodTimer_->invalidate();
  quietPeriodTimer_.reset();
}

void LocalParticipantAudioMonitorImpl::publishLoudVolumeDetectedWhileMutedEventAndResetState() {
  publishEvent(std::make_shared<LoudVolumeDetectedWhileMutedEvent>());
  lastTriggerTimestamp_ = platform::dispatch::clock().now();
  LOUD_VOLUME_LOG("\"Are you muted\" popup event triggered.");
  report(kImpressionPrompt);
  const double duration = kCooldowns[triggerCooldownStage_];
  if (triggerCooldownStage_ < kCooldowns.size() - 1) ++triggerCooldownStage_;
  LOUD_VOLUME_LOG("\"Are you muted\" popup cooldown started at stage %@.", static_cast<int64_t>(triggerCooldownStage_));
  std::weak_ptr<LocalParticipantAudioMonitorImpl> weakSelf = weak_from_this();
  triggerCooldownTimer_ = timerService_->scheduledTimer(duration, false, [weakSelf](TimerProtocol&) {
    if (auto self = weakSelf.lock()) self->cooldownEnded();
  });
}

void LocalParticipantAudioMonitorImpl::cooldownEnded() {
  LOUD_VOLUME_LOG("\"Are you muted\" popup cooldown ended.");
  report(kImpressionCooldownEnded);
  if (triggerCooldownTimer_) triggerCooldownTimer_->invalidate();
  triggerCooldownTimer_.reset();
  handleStateChange();
}

void LocalParticipantAudioMonitorImpl::handleMuteChange(bool isAudioEnabled) {
  if (isMicrophoneMuted_ && isAudioEnabled && lastTriggerTimestamp_ &&
      platform::dispatch::clock().now() - *lastTriggerTimestamp_ <= kUnmuteAttributionWindow) {
    report(kImpressionUnmuteAfterPrompt);
  }
  isMicrophoneMuted_ = !isAudioEnabled;
  handleStateChange();
}
