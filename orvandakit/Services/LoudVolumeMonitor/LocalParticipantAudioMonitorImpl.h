#pragma once

#include <memory>
#include <optional>

#include "app/PubSub/PSEvent.h"
#include "app/PubSub/PSObject.h"
#include "orvandakit/Services/CallContextService/LocalParticipantAudioMonitor.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/TimerService/TimerService.h"
#include "platform/dispatch/Clock.h"

// The muted local participant kept talking loudly; the call controls ask
// whether they meant to be muted.
class LoudVolumeDetectedWhileMutedEvent final : public PSEvent {
  PS_EVENT_CLASS(LoudVolumeDetectedWhileMutedEvent, PSEvent)
 public:
  LoudVolumeDetectedWhileMutedEvent() = default;
};

// While started and muted, samples the call's local audio level; six loud
// readings in a row publish LoudVolumeDetectedWhileMutedEvent, after which a
// growing cooldown keeps further prompts away. Main thread only, no lock.
class LocalParticipantAudioMonitorImpl final : public LocalParticipantAudioMonitor,
                                               public PSObject,
                                               public std::enable_shared_from_this<LocalParticipantAudioMonitorImpl> {
 public:
  // |avMuteState| publishes AudioStateChangedEvent, |meeting| the call's
  // volume levels. Subscribes to both before returning.
  static std::shared_ptr<LocalParticipantAudioMonitorImpl> make(std::shared_ptr<PSPublisher> avMuteState,
                                                                std::shared_ptr<ImpressionService> impressionService,
                                                                std::shared_ptr<PSPublisher> meeting,
                                                                std::shared_ptr<TimerService> timerService);
  ~LocalParticipantAudioMonitorImpl() override;

  void start() override;
  // Also ends a running check and its quiet period, so nothing started while
  // monitoring was on can still prompt after it is off.
  void stop() override;

  bool isChecking() const { return volumeCheckTimer_ != nullptr; }
  bool isQuietPeriodRunning() const { return quietPeriodTimer_ != nullptr; }
  bool isCoolingDown() const { return triggerCooldownTimer_ != nullptr; }
  int loudVolumeCount() const { return loudVolumeCount_; }

 private:
  LocalParticipantAudioMonitorImpl(std::shared_ptr<PSPublisher> avMuteState,
                                   std::shared_ptr<ImpressionService> impressionService,
                                   std::shared_ptr<PSPublisher> meeting, std::shared_ptr<TimerService> timerService);
  void subscribe();
  void handleStateChange();
  void handleMuteChange(bool isAudioEnabled);
  void samplingTick();
  void endCheck();
  void cancelQuietPeriod();
  void publishLoudVolumeDetectedWhileMutedEventAndResetState();
  void cooldownEnded();
  void report(int32_t impression);

  const std::shared_ptr<PSPublisher> avMuteState_;
  const std::shared_ptr<ImpressionService> impressionService_;
  const std::shared_ptr<PSPublisher> meeting_;
  const std::shared_ptr<TimerService> timerService_;
  bool started_ = false;
  int64_t localVolumeLevel_ = 0;
  bool isMicrophoneMuted_ = false;
  std::shared_ptr<TimerProtocol> volumeCheckTimer_;
  int loudVolumeCount_ = 0;
  std::shared_ptr<TimerProtocol> quietPeriodTimer_;
  size_t triggerCooldownStage_ = 0;
  std::shared_ptr<TimerProtocol> triggerCooldownTimer_;
  std::optional<platform::dispatch::TimePoint> lastTriggerTimestamp_;
};
