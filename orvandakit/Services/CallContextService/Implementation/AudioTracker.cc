#include "orvandakit/Services/CallContextService/Implementation/AudioTracker.h"

#include "app/Logging/EUKLog.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/TimerService/TimerService.h"
#include "platform/dispatch/DispatchQueue.h"

AudioTracker::AudioTracker(std::shared_ptr<ImpressionReporter> impressionReporter,
                           std::shared_ptr<TimerService> timerService, SessionReader sessionReader)
    : impressionReporter_(std::move(impressionReporter)),
      timerService_(std::move(timerService)),
      sessionReader_(std::move(sessionReader)) {}

AudioTracker::~AudioTracker() {
  if (timer_) timer_->invalidate();
}

void AudioTracker::callJoined() {
  std::weak_ptr<AudioTracker> weakSelf = weak_from_this();
  platform::dispatch::DispatchQueue::main()->async([weakSelf] {
    auto self = weakSelf.lock();
    if (!self) return;
    if (self->timer_) {
      EUK_LOG_ERROR("AudioTracker: Invalid call joined state");
      self->stopTracking();
    }
    if (!self->timerService_) return;
    self->timer_ = self->timerService_->scheduledTimer(kPollInterval, true, [weakSelf](TimerProtocol&) {
      if (auto tracker = weakSelf.lock()) tracker->poll();
    });
  });
}

void AudioTracker::callLeft() {
  std::weak_ptr<AudioTracker> weakSelf = weak_from_this();
  platform::dispatch::DispatchQueue::main()->async([weakSelf] {
    auto self = weakSelf.lock();
    if (!self) return;
    if (self->timer_) {
      self->stopTracking();
    } else {
      EUK_LOG_ERROR("AudioTracker: Invalid call left state");
    }
  });
}

void AudioTracker::stopTracking() {
  if (timer_) timer_->invalidate();
  timer_.reset();
  lastCategory_.reset();
  lastMode_.reset();
}

void AudioTracker::poll() {
  if (!sessionReader_) return;
  const Session current = sessionReader_();
  if (!lastCategory_ || !lastMode_) {
    lastCategory_ = current.category;
    lastMode_ = current.mode;
    return;
  }
  if (current.category != *lastCategory_) {
    EUK_LOG_INFO("AudioTracker: Category changed");
    if (impressionReporter_) impressionReporter_->reportImpression(kCategoryChangedImpression);
    lastCategory_ = current.category;
  }
  if (current.mode != *lastMode_) {
    EUK_LOG_INFO("AudioTracker: Mode change");
    if (impressionReporter_) impressionReporter_->reportImpression(kModeChangedImpression);
    lastMode_ = current.mode;
  }
}
