#pragma once

// Test doubles of the call kit: a call that records what it is asked and lets
// the test publish its events, and recording reporters.
//
//   auto call = FakeTolvaneCall::make();
//   meeting = ...(call);                       // inject it
//   call->publish<BOJTolvaneCallJoinedEvent>();  // as if the media session joined
//   EXPECT_EQ(call->leaves.size(), 1u);
//
// Main queue only, like the real call; events reach subscribers on the queue
// they subscribed on (pump the main run loop).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "tolvaneskit/Call/BOJCallReporters.h"
#include "tolvaneskit/Call/BOJCaptures.h"
#include "tolvaneskit/Call/BOJLoksetClientDelegate.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"
#include "tolvaneskit/Call/BOJTolvaneCallInfo.h"
#include "tolvaneskit/Call/BOJTolvaneCalling.h"

class FakeTolvaneCall : public PSObject,
                        public BOJTolvaneCalling,
                        public std::enable_shared_from_this<FakeTolvaneCall> {
 public:
  struct Prepare {
    int32_t startAction;
    std::string serializedMeetingId;
  };
  struct Leave {
    int32_t endCause;
    int32_t startupEventCode;
  };
  struct Cookie {
    int64_t timestamp;
    std::string cookie;
  };

  static std::shared_ptr<FakeTolvaneCall> make(std::shared_ptr<BOJLoksetClientDelegate> delegate = nullptr);

  // Makes E with this call and |args| and publishes it; returns whether
  // anyone was subscribed.
  template <class E, class... Args>
  bool publish(Args&&... args) {
    return publishEvent(std::make_shared<const E>(shared_from_this(), std::forward<Args>(args)...));
  }

  // ---- What the call was asked, in order ----
  std::vector<Prepare> prepares;
  std::vector<BOJTolvaneCallResolveInfo> joins;
  std::vector<Leave> leaves;
  std::vector<Cookie> cookies;
  std::vector<std::string> uploadedLogCloudSessionIDs;
  int forceTerminations = 0;
  std::vector<bool> captionsEnabled;
  std::vector<std::pair<int32_t, int32_t>> captionLanguages;  // display, spoken
  std::vector<std::pair<int32_t, int32_t>> enabledCaptionLanguages;
  std::vector<bool> cloudDenoiserEnabled;
  std::vector<int32_t> cloudBlurRadii;
  std::vector<BOJAudioState> audioStates;
  std::vector<bool> incomingAudioPlayoutMutes;
  int videoCapturesCreated = 0;
  int audioScreensharesPrepared = 0;
  // Completions the test settles; each list in call order.
  std::vector<std::pair<bool, ErrorCompletion>> mobileDenoiserRequests;
  std::vector<std::pair<bool, ErrorCompletion>> reactionsEnabledRequests;
  std::vector<std::pair<std::string, ErrorCompletion>> sentReactions;  // serialized
  std::vector<std::pair<bool, ErrorCompletion>> k12vSyncEnabledRequests;
  std::vector<std::pair<std::string, ErrorCompletion>> sentK12vSyncUpdates;  // serialized
  std::vector<std::pair<std::string, ErrorCompletion>> videoLayoutRequests;  // serialized
  std::vector<SuccessCompletion> audioStateCompletions;
  std::vector<SuccessCompletion> playoutMuteCompletions;

  // ---- State the test sets ----
  bool initialState = true;
  bool readyForJoin = false;
  bool connected = false;
  bool ended = false;
  bool joined = false;
  std::optional<std::string> cloudSessionIDValue;
  std::optional<std::string> tolvaneIDValue;
  int32_t endCauseValue = 0;
  std::optional<int32_t> startupEventCodeValue;
  std::shared_ptr<BOJAudioCapture> audioCaptureValue;
  std::shared_ptr<BOJVideoCapture> videoCaptureValue;
  bool lowLightMode = false;
  // Keyed "<participant>/<mediaType>".
  std::vector<std::string> mutedParticipants;
  std::vector<std::string> croppableParticipants;
  std::shared_ptr<BOJLoksetClientDelegate> delegate;

  // ---- BOJTolvaneCalling ----
  std::shared_ptr<BOJLoksetClientDelegate> loksetClientDelegate() const override { return delegate; }
  bool isInitialState() const override { return initialState; }
  bool isReadyForJoin() const override { return readyForJoin; }
  bool isConnected() const override { return connected; }
  bool isEnded() const override { return ended; }
  bool wasJoined() const override { return joined; }
  std::optional<std::string> cloudSessionID() const override { return cloudSessionIDValue; }
  std::optional<std::string> tolvaneID() const override { return tolvaneIDValue; }
  int32_t endCause() const override { return endCauseValue; }
  std::optional<int32_t> startupEventCode() const override { return startupEventCodeValue; }
  void setTolvaneCookie(const chat::frontend::tolvanes::SyncMetadata_TolvaneCookie& cookie) override;
  void prepare(int32_t startAction, const com::zintra::wolk::mediaengines::sdk::MeetingId& meetingId) override;
  void join(const BOJTolvaneCallResolveInfo& resolveInfo) override { joins.push_back(resolveInfo); }
  void leave(int32_t endCause, int32_t startupEventCode) override { leaves.push_back({endCause, startupEventCode}); }
  void forceImmediateTermination() override { ++forceTerminations; }
  void uploadLogData(const chat::frontend::tolvanes::LogData& logData, const std::string& cloudSessionID) override {
    uploadedLogCloudSessionIDs.push_back(cloudSessionID);
  }
  void setCaptionsEnabled(bool enabled) override { captionsEnabled.push_back(enabled); }
  void setCaptionDisplayLanguage(int32_t displayLanguage, int32_t spokenLanguage) override {
    captionLanguages.emplace_back(displayLanguage, spokenLanguage);
  }
  void enableCaptions(int32_t displayLanguage, int32_t spokenLanguage) override {
    enabledCaptionLanguages.emplace_back(displayLanguage, spokenLanguage);
  }
  void setCloudDenoiserEnabled(bool enabled) override { cloudDenoiserEnabled.push_back(enabled); }
  void setMobileDenoiserEnabled(bool enabled, ErrorCompletion completion) override {
    mobileDenoiserRequests.emplace_back(enabled, std::move(completion));
  }
  void setCloudBlurRadius(int32_t radius) override { cloudBlurRadii.push_back(radius); }
  std::shared_ptr<BOJAudioCapture> audioCapture() const override { return audioCaptureValue; }
  std::shared_ptr<BOJVideoCapture> videoCapture() const override { return videoCaptureValue; }
  void setVideoCapture(std::shared_ptr<BOJVideoCapture> capture) override { videoCaptureValue = std::move(capture); }
  bool isLowLightModeToggledOn() const override { return lowLightMode; }
  void setLowLightModeToggledOn(bool on) override { lowLightMode = on; }
  void createVideoCapture() override { ++videoCapturesCreated; }
  void prepareAudioScreenshare() override { ++audioScreensharesPrepared; }
  bool isParticipantMuted(const std::string& participantID, int32_t mediaType) const override;
  bool isVideoCroppable(const std::string& participantID) const override;
  void muteIncomingAudioPlayout(bool mute, SuccessCompletion completion) override {
    incomingAudioPlayoutMutes.push_back(mute);
    playoutMuteCompletions.push_back(std::move(completion));
  }
  void setAudioState(BOJAudioState state, SuccessCompletion completion) override {
    audioStates.push_back(state);
    audioStateCompletions.push_back(std::move(completion));
  }
  void setReactionsEnabled(bool enabled, ErrorCompletion completion) override {
    reactionsEnabledRequests.emplace_back(enabled, std::move(completion));
  }
  void sendReaction(const communication::meetings::reactions::Reaction& reaction,
                    ErrorCompletion completion) override;
  void setK12vSyncEnabled(bool enabled, ErrorCompletion completion) override {
    k12vSyncEnabledRequests.emplace_back(enabled, std::move(completion));
  }
  void sendK12vSyncUpdate(const communication::meetings::k12vsync::ActivityStateUpdate& update,
                          ErrorCompletion completion) override;
  void requestVideoLayout(const communication::media::viewer::SetVideoLayoutRequest& request,
                          ErrorCompletion completion) override;
};

// Records marks and reports.
class FakeJoinLatencyMarkReporter : public BOJJoinLatencyMarkReporter {
 public:
  void addMark(int32_t markId) override { marks.push_back(markId); }
  void sendReport() override { ++reportsSent; }

  std::vector<int32_t> marks;
  int reportsSent = 0;
};

// Records every call as text: "path 3", "begin 10", "end 10".
class FakeFirstRemoteMediaTracer : public BOJFirstRemoteMediaTracer {
 public:
  bool isEnabled() const override { return enabled; }
  void markJoinPath(int32_t path) override { log.push_back("path " + std::to_string(path)); }
  void beginSection(int32_t section) override { log.push_back("begin " + std::to_string(section)); }
  void endSection(int32_t section) override { log.push_back("end " + std::to_string(section)); }

  bool enabled = true;
  std::vector<std::string> log;
};

class FakeImpressionBuffer : public BOJImpressionBuffer {
 public:
  // Stored from the statistics queue in production; tests call it directly.
  void storeImpression(int32_t impressionType) override { impressions.push_back(impressionType); }
  std::vector<int32_t> impressions;
};

// An authorizer that holds the account's access token; the n-th refresh
// turns it into "<token>-<n>". Answers inline.
class FakeAuthorizer : public BOJAuthorizer {
 public:
  void authorizeRequest(std::function<void(std::optional<std::string>)> completion) override {
    completion(std::nullopt);
  }
  void primeForRefresh() override { ++primes; }
  void refreshAccessToken(std::function<void(std::optional<std::string>)> completion) override {
    ++refreshes;
    if (refreshFails) {
      completion(std::string("refresh refused"));
      return;
    }
    token += "-" + std::to_string(refreshes);
    completion(std::nullopt);
  }

  std::string token = "token";
  int primes = 0;
  int refreshes = 0;
  bool refreshFails = false;
};

// An account delegate with fixed answers; leave a field unset for "not
// implemented". With |fakeAuthorizer| set, the access token is the
// authorizer's.
class FakeLoksetClientDelegate : public BOJLoksetClientDelegate {
 public:
  bool hasAuthorizer() const override { return fakeAuthorizer != nullptr; }
  std::shared_ptr<BOJAuthorizer> authorizer() const override { return fakeAuthorizer; }
  std::string tumoID() const override { return accountID; }
  std::shared_ptr<const rtc::client::RtcClient> rtcClient() const override { return rtcClientValue; }
  std::optional<std::string> userEmailAddress() const override { return email; }
  std::optional<std::string> oauth2AccessToken() const override {
    return fakeAuthorizer ? std::optional<std::string>(fakeAuthorizer->token) : accessToken;
  }
  std::optional<bool> isGuestUser() const override { return guest; }
  std::optional<std::map<std::string, std::string>> commonRequestHeaders() const override { return commonHeaders; }

  std::string accountID = "account-1";
  std::shared_ptr<const rtc::client::RtcClient> rtcClientValue;
  std::optional<std::string> email;
  std::optional<std::string> accessToken;
  std::optional<bool> guest;
  std::optional<std::map<std::string, std::string>> commonHeaders;
  std::shared_ptr<FakeAuthorizer> fakeAuthorizer;
};
