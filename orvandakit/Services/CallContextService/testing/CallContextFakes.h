#pragma once

// Fakes of the call-context interfaces for tests of the call services: plain
// fields to set, and records of what was asked.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "orvandakit/Services/CallContextService/CallContext.h"
#include "orvandakit/Services/CallContextService/CallContextService.h"
#include "orvandakit/Services/CallContextService/CallExperiments.h"
#include "orvandakit/Services/CallContextService/LocalParticipantAudioMonitor.h"

namespace call_context_testing {

class FakeCallContext : public CallContext, public PSObject {
 public:
  FakeCallContext(EUKAccountIDRef accountID, TUOCallIDRef callID)
      : accountID_(std::move(accountID)), callID_(std::move(callID)) {}

  EUKAccountIDRef accountID() const override { return accountID_; }
  TUOCallIDRef callID() const override { return callID_; }
  const ConferenceIdentifier& conferenceIdentifier() const override { return callID_->metadata().identifier(); }
  CallContextStatus status() const override { return status_; }
  bool isUsingCaptions() const override { return isUsingCaptions_; }
  void setIsUsingCaptions(bool value) override { isUsingCaptions_ = value; }
  bool shouldPlaySoundOnJoin() const override { return shouldPlaySoundOnJoin_; }
  void setShouldPlaySoundOnJoin(bool value) override { shouldPlaySoundOnJoin_ = value; }
  void leave(uint64_t reason) override {
    leaveReasons.push_back(reason);
    status_ = CallContextStatus::leaving;
  }

  MeetingUUID callUUID() const override { return callID_->uuid(); }
  const std::string& participantLogID() const override { return callID_->metadata().participantLogID(); }
  GreenRoomKnockingState greenRoomKnockingState() const override { return knockingState; }
  bool isInGreenRoom() const override { return inGreenRoom; }
  std::optional<Date> joinedDate() const override { return joined; }
  std::optional<Date> startDate() const override { return started; }
  const AckedStreams& ackedStreams() const override { return ackedStreams_; }
  bool isJoiningToShareScreen() const override { return joiningToShareScreen; }
  void setIsJoiningToShareScreen(bool value) override { joiningToShareScreen = value; }
  std::shared_ptr<CallContextDelegate> delegate() const override { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<CallContextDelegate>& delegate) override { delegate_ = delegate; }
  bool wasQueued() const override { return wasQueued_; }
  void setWasQueued(bool value) override { wasQueued_ = value; }
  void join() override { ++joinCount; }
  void joinGreenroom() override { ++joinGreenroomCount; }
  void createMeetingDevice(std::function<void()> completion) override {
    ++createMeetingDeviceCount;
    if (completion) completion();
  }
  void updateAudioState() override { ++updateAudioStateCount; }
  void lonelyMeetingExtended() override {}
  DenoiserState denoiserState() const override { return denoiser; }
  void setCloudDenoiserEnabled(bool enabled) override { denoiser = enabled ? DenoiserState::enabled() : DenoiserState::disabled(DenoiserState::DisabledReason::manuallyDisabled); }

  void setStatus(CallContextStatus status) { status_ = status; }

  std::vector<uint64_t> leaveReasons;
  GreenRoomKnockingState knockingState = GreenRoomKnockingState::none;
  bool inGreenRoom = false;
  std::optional<Date> joined;
  std::optional<Date> started;
  bool joiningToShareScreen = false;
  DenoiserState denoiser = DenoiserState::disabled(DenoiserState::DisabledReason::unavailable);
  int joinCount = 0;
  int joinGreenroomCount = 0;
  int createMeetingDeviceCount = 0;
  int updateAudioStateCount = 0;

 private:
  EUKAccountIDRef accountID_;
  TUOCallIDRef callID_;
  CallContextStatus status_ = CallContextStatus::initial;
  bool isUsingCaptions_ = false;
  bool shouldPlaySoundOnJoin_ = false;
  AckedStreams ackedStreams_;
  std::weak_ptr<CallContextDelegate> delegate_;
  bool wasQueued_ = false;
};

// Makes FakeCallContexts with call ids of a fixed account; records joins.
class FakeCallContextService : public CallContextService {
 public:
  using CallIDMaker = std::function<TUOCallIDRef(const ConferenceIdentifier&)>;
  FakeCallContextService(EUKAccountIDRef accountID, CallIDMaker makeCallID)
      : accountID_(std::move(accountID)), makeCallID_(std::move(makeCallID)) {}

  CallContextRef makeCallContext(const ConferenceIdentifier& identifier) override {
    auto context = std::make_shared<FakeCallContext>(accountID_, makeCallID_(identifier));
    contexts.push_back(context);
    return context;
  }
  void join(const TUOCallIDRef& callID) override { joined.push_back(callID); }
  void joinGreenroom(const TUOCallIDRef& callID) override { joinedGreenroom.push_back(callID); }
  orvanda::events::Event<CallContextRef>& callContextCreatedEvent() override { return createdEvent; }
  orvanda::events::Event<TUOCallIDRef>& callContextReleasedEvent() override { return releasedEvent; }
  bool isAnyCallContextInGreenRoom() const override {
    for (const auto& context : contexts) {
      if (context->isInGreenRoom()) return true;
    }
    return false;
  }
  CallContextRef makeCallContext(const TUOCallIDRef& callID) override {
    auto context = std::make_shared<FakeCallContext>(accountID_, callID);
    contexts.push_back(context);
    return context;
  }
  CallContextRef callContext(const TUOCallIDRef& callID) const override {
    for (const auto& context : contexts) {
      if (context->callID()->isEqual(*callID)) return context;
    }
    return nullptr;
  }
  void leaveCall(const TUOCallIDRef& callID, uint64_t reason) override { left.push_back({callID, reason}); }
  void createMeetingDevice(const TUOCallIDRef& callID, std::function<void()> completion) override {
    createdMeetingDevices.push_back(callID);
    if (completion) completion();
  }

  std::vector<std::shared_ptr<FakeCallContext>> contexts;
  std::vector<TUOCallIDRef> joined;
  std::vector<TUOCallIDRef> joinedGreenroom;
  std::vector<std::pair<TUOCallIDRef, uint64_t>> left;
  std::vector<TUOCallIDRef> createdMeetingDevices;
  orvanda::events::Event<CallContextRef> createdEvent;
  orvanda::events::Event<TUOCallIDRef> releasedEvent;

 private:
  EUKAccountIDRef accountID_;
  CallIDMaker makeCallID_;
};

class FakeCallExperiments : public CallExperiments {
 public:
  bool isMediaPipeVideoProcessingEnabled() const override { return mediaPipeVideoProcessing; }
  bool isVantrelEnabled() const override { return vantrel; }
  bool shouldLogStatsToSupportServer() const override { return logStatsToSupportServer; }
  bool disableVideoOnBackgroundOnly() const override { return videoOnBackgroundOnly; }
  bool arePronounsMilestone1Enabled() const override { return pronounsMilestone1; }

  bool mediaPipeVideoProcessing = false;
  bool vantrel = false;
  bool logStatsToSupportServer = false;
  bool videoOnBackgroundOnly = false;
  bool pronounsMilestone1 = false;
};

class FakeLocalParticipantAudioMonitor : public LocalParticipantAudioMonitor {
 public:
  void start() override { ++startCount; }
  void stop() override { ++stopCount; }

  int startCount = 0;
  int stopCount = 0;
};

}  // namespace call_context_testing
