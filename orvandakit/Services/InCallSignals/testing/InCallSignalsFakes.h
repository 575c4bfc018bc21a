#pragma once

// Fakes around the signals manager: a meeting whose join state, local
// device and participation-state answers the test sets, the participants
// manager's hand raising, privileges, the AV mute state and an impression
// reporter. Every meeting-side operation is appended to one shared journal
// so tests can check what happened in which order, and on which thread.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "orvandakit/Services/AudioVideo/AVMuteStateEvents.h"
#include "orvandakit/Services/InCall/testing/InCallFakes.h"
#include "orvandakit/Services/InCallSignals/Neighbours.h"
#include "orvandakit/Services/Participants/testing/FakeParticipant.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"

namespace in_call_signals_testing {

// What the fakes were asked, in order.
struct Journal {
  std::vector<std::string> operations;
  // Threads the operations ran on, one per operation.
  std::vector<std::thread::id> threads;

  void add(std::string operation) {
    operations.push_back(std::move(operation));
    threads.push_back(std::this_thread::get_id());
  }
};

// A settled promise: fulfilled, or rejected with a failure whose
// description is |failure|.
inline Promise<Void> settled(const std::optional<std::string>& failure) {
  if (!failure) return Promise<Void>::resolved();
  return Promise<Void>::withError(Error("test", 1, {{kErrorLocalizedDescriptionKey, *failure}}));
}

inline std::shared_ptr<const zintra::rtc::meetings::v1::MeetingDevice> makeDevice(
    const std::string& id, zintra::rtc::meetings::v1::ParticipationState state,
    zintra::rtc::meetings::v1::ParticipationMode mode = zintra::rtc::meetings::v1::PARTICIPATION_MODE_DEFAULT) {
  auto device = std::make_shared<zintra::rtc::meetings::v1::MeetingDevice>();
  device->set_meeting_device_id(id);
  device->set_participation_state(state);
  device->set_participation_mode(mode);
  return device;
}

class SignalsMeeting final : public in_call_testing::FakeMeeting {
 public:
  explicit SignalsMeeting(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}

  bool isJoined() const override { return joined; }
  MeetingDeviceRef localDevice() const override { return device; }
  std::shared_ptr<WDFCollections> collections() const override { return collectionSet; }
  Promise<Void> setParticipationState(int32_t state) override {
    journal_->add("setParticipationState(" + std::to_string(state) + ")");
    return settled(participationStateFailure);
  }

  bool joined = true;
  MeetingDeviceRef device;
  std::shared_ptr<FakeCollections> collectionSet = std::make_shared<FakeCollections>();
  // Set: setParticipationState fails with this description.
  std::optional<std::string> participationStateFailure;

 private:
  std::shared_ptr<Journal> journal_;
};

class FakeHandRaisingParticipantsManager final : public in_call_signals_deps::HandRaisingParticipantsManager,
                                                 public PSObject {
 public:
  explicit FakeHandRaisingParticipantsManager(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}

  int64_t participantsAndViewersCount() const override { return 0; }
  int64_t passiveViewerCount() const override { return 0; }
  ParticipantRef participant(const std::string&) const override { return nullptr; }
  ParticipantRef localParticipant() const override { return local; }
  Promise<Void> raiseHand() override {
    journal_->add("raiseHand");
    return settled(raiseHandFailure);
  }
  Promise<Void> lowerHand() override {
    journal_->add("lowerHand");
    return settled(lowerHandFailure);
  }

  std::shared_ptr<participants_testing::FakeParticipant> local;
  std::optional<std::string> raiseHandFailure;
  std::optional<std::string> lowerHandFailure;

 private:
  std::shared_ptr<Journal> journal_;
};

class FakePrivileges final : public in_call_signals_deps::LocalParticipantPrivileges, public PSObject {
 public:
  bool hasPrivilege(in_call_signals_deps::Privilege privilege) const override { return held.contains(privilege); }
  std::vector<in_call_signals_deps::PrivilegeDisabledReason> disabledReasons(
      in_call_signals_deps::Privilege) const override {
    return reasons;
  }
  void change(std::set<in_call_signals_deps::Privilege> now) {
    held = std::move(now);
    publishEvent(std::make_shared<const in_call_signals_deps::PrivilegesChangedEvent>(PrivilegeSet{}));
  }

  std::set<in_call_signals_deps::Privilege> held;
  std::vector<in_call_signals_deps::PrivilegeDisabledReason> reasons;
};

// Publishes its events after each change, as the real one does.
class FakeAVMuteState final : public in_call_signals_deps::AVMuteState, public PSObject {
 public:
  bool isAudioEnabled() const override { return audio; }
  VideoState videoState() const override { return video; }
  void setAudioEnabledByUser(bool enabled) override {
    if (enabled == audio) return;
    audio = enabled;
    publishEvent(std::make_shared<const AudioStateChangedEvent>(audio));
  }
  void setVideoStateChosenByUser(VideoState state) override {
    if (state == video) return;
    video = state;
    publishEvent(std::make_shared<const VideoStateChangedEvent>(video));
  }

  bool audio = false;
  VideoState video = VideoState::muted();
};

class FakeImpressionReporter final : public in_call_signals_deps::InCallImpressionReporter,
                                     public in_call_signals_deps::InCallImpressionReporterProvider,
                                     public std::enable_shared_from_this<FakeImpressionReporter> {
 public:
  void reportImpression(int32_t code) override { reported.emplace_back(code, std::nullopt); }
  void reportImpressionWithAdditionalData(int32_t code, const std::string& additionalData) override {
    reported.emplace_back(code, additionalData);
  }
  std::shared_ptr<in_call_signals_deps::InCallImpressionReporter> impressionReporter() override {
    return shared_from_this();
  }

  std::vector<std::pair<int32_t, std::optional<std::string>>> reported;
};

}  // namespace in_call_signals_testing
