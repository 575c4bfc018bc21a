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

  void setStatus(CallContextStatus status) { status_ = status; }

  std::vector<uint64_t> leaveReasons;

 private:
  EUKAccountIDRef accountID_;
  TUOCallIDRef callID_;
  CallContextStatus status_ = CallContextStatus::initial;
  bool isUsingCaptions_ = false;
  bool shouldPlaySoundOnJoin_ = false;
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

  std::vector<std::shared_ptr<FakeCallContext>> contexts;
  std::vector<TUOCallIDRef> joined;
  std::vector<TUOCallIDRef> joinedGreenroom;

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
