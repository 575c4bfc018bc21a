#include <gtest/gtest.h>

#include "orvandakit/Services/CallContextService/Implementation/CallContextTestSupport.h"
#include "voskkit/Values/WDFMeetingEvents.h"

namespace {

using namespace call_context_test;
using platform::dispatch::MainRunLoop;
using S = CallContextStatus;

WDFStreamingInfo info(WDFStreamingType type, std::string text = "") {
  return WDFStreamingInfo(type, 0, std::move(text), "");
}

struct Outcome {
  bool settled = false;
  bool accepted = false;
  std::optional<Error> error;
};

Outcome settle(Promise<std::vector<WDFStreamingInfo>> promise) {
  auto outcome = std::make_shared<Outcome>();
  auto main = platform::dispatch::DispatchQueue::main();
  promise.then(main, [outcome](const std::vector<WDFStreamingInfo>&) { outcome->settled = outcome->accepted = true; })
      .catchError(main, [outcome](const Error& e) {
        outcome->settled = true;
        outcome->error = e;
      });
  // A failure may travel through the promise library's own queue first.
  MainRunLoop::runUntil([&] { return outcome->settled; }, std::chrono::seconds(5));
  return *outcome;
}

class StreamingAckTest : public testing::Test {
 protected:
  void TearDown() override { MainRunLoop::runUntilIdle(); }
};

TEST_F(StreamingAckTest, DialogIsShownOnlyForWhatWasNotYetAcknowledged) {
  struct Case {
    const char* name;
    bool joined;
    bool voiceOver;
    std::vector<WDFStreamingInfo> ackedBefore;
    std::vector<WDFStreamingInfo> request;
    bool expectDialog;
    std::vector<int32_t> acceptImpressions;
  } cases[] = {
      {"new recording", false, false, {}, {info(1)}, true, {3784}},
      {"recording already acknowledged", false, false, {info(1)}, {info(1)}, false, {}},
      {"broadcast acknowledged, new transcription", false, false, {info(2)}, {info(2), info(3)}, true, {5090}},
      {"broadcast and recording", false, false, {}, {info(1), info(2)}, true, {5093}},
      {"acknowledged recording again under VoiceOver", false, true, {info(1)}, {info(1)}, true, {3784}},
      {"known other stream", false, false, {info(5, "notice")}, {info(5, "notice")}, false, {}},
      {"new other stream", false, false, {info(5, "notice")}, {info(5, "other")}, true, {}},
      {"joined: accepted at once", true, false, {}, {info(1), info(2)}, false, {}},
      {"nothing to acknowledge", false, false, {}, {}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ContextHarness h;
    h.make();
    if (!c.ackedBefore.empty()) {
      auto pending = h.context->acceptStreamingInfos(c.ackedBefore);
      h.presenter->accept();
      settle(pending);
    }
    h.presenter->voiceOver = c.voiceOver;
    h.impressions->codes.clear();
    h.latency->marks.clear();
    const size_t dialogsBefore = h.presenter->requests.size();
    if (c.joined) h.callState->setStatus(S::joined);

    auto promise = h.context->acceptStreamingInfos(c.request);
    const bool shown = h.presenter->requests.size() > dialogsBefore;
    EXPECT_EQ(shown, c.expectDialog);
    if (shown) {
      EXPECT_EQ(h.latency->marks, std::vector<int32_t>{830});
      h.presenter->accept();
    } else {
      EXPECT_TRUE(h.latency->marks.empty());
    }
    Outcome outcome = settle(promise);
    EXPECT_TRUE(outcome.accepted);
    EXPECT_EQ(h.impressions->codes, c.acceptImpressions);
  }
}

TEST_F(StreamingAckTest, DecliningRejectsWithTheStreamTypesOrUnknown) {
  struct Case {
    const char* name;
    std::vector<WDFStreamingInfo> request;
    long code;
    std::set<int> types;
    std::vector<int32_t> impressions;
  } cases[] = {
      {"recording and broadcast", {info(1), info(2)}, 1, {0, 1}, {5094}},
      {"transcription and public livestream", {info(3), info(4)}, 1, {2, 3}, {}},
      {"only other streams", {info(5, "notice")}, 0, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ContextHarness h;
    h.make();
    auto promise = h.context->acceptStreamingInfos(c.request);
    h.presenter->decline();
    Outcome outcome = settle(promise);
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->domain(), kCallContextErrorDomain);
    EXPECT_EQ(outcome.error->code(), c.code);
    if (auto* types = outcome.error->userInfoValue<std::set<int>>("streamTypes")) {
      EXPECT_EQ(*types, c.types);
    }
    EXPECT_EQ(c.types.empty(), outcome.error->userInfoValue<std::set<int>>("streamTypes") == nullptr);
    EXPECT_EQ(h.impressions->codes, c.impressions);
    EXPECT_FALSE(h.context->ackedStreams().recording);
    EXPECT_FALSE(h.context->ackedStreams().broadcast);
  }
}

TEST_F(StreamingAckTest, WithoutAnyoneToAskTheStreamsAreNotAccepted) {
  ContextHarness h;
  h.deps.streamingAckPresenter = nullptr;
  h.make();
  Outcome outcome = settle(h.context->acceptStreamingInfos({info(1)}));
  EXPECT_FALSE(outcome.accepted);
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_FALSE(h.context->ackedStreams().recording);
}

TEST_F(StreamingAckTest, TheDialogGoesAwayAsAcceptedOnceEveryAskedStreamStopped) {
  using call_context_deps::StreamKind;
  using call_context_deps::StreamStatus;
  using Statuses = call_context_deps::StreamingStatusChangedEvent::Statuses;
  ContextHarness h;
  h.make();
  auto promise = h.context->acceptStreamingInfos({info(1), info(2)});
  auto publish = [&](StreamKind kind, Statuses statuses) {
    h.streamingManager->publishEvent(std::make_shared<call_context_deps::StreamingStatusChangedEvent>(kind, statuses));
    MainRunLoop::runUntilIdle();
  };
  publish(StreamKind::recording, {StreamStatus::inactive, StreamStatus::live});
  EXPECT_EQ(h.presenter->dismissals, 0);
  publish(StreamKind::broadcast, {StreamStatus::inactive, StreamStatus::inactive, StreamStatus::live});
  EXPECT_EQ(h.presenter->dismissals, 1);
  Outcome outcome = settle(promise);
  EXPECT_TRUE(outcome.accepted);
  EXPECT_TRUE(h.context->ackedStreams().recording);
  EXPECT_TRUE(h.context->ackedStreams().broadcast);
  EXPECT_EQ(h.impressions->codes, std::vector<int32_t>{5093});
  // A late tap on the gone dialog, or another status event, changes nothing.
  h.presenter->decline();
  publish(StreamKind::recording, {});
  EXPECT_EQ(h.presenter->dismissals, 1);
  EXPECT_EQ(h.impressions->codes, std::vector<int32_t>{5093});
}

// ---- Ring invites ----

class RingInvitesTest : public testing::Test {
 protected:
  void SetUp() override {
    h.meeting->setDevice(FEKMeetingDevice::JOINED);
    h.make();
  }
  void TearDown() override { MainRunLoop::runUntilIdle(); }
  ContextHarness h{outgoingRing("callee-1")};
};

TEST_F(RingInvitesTest, InviteOutcomesDecideWhetherTheCallEnds) {
  using R = call_context_deps::InviteResponse;
  struct Case {
    const char* name;
    std::optional<std::vector<R>> answer;  // none: the request fails
    std::vector<std::string> participants;
    std::vector<uint64_t> expectedLeaves;
  } cases[] = {
      {"request failed", std::nullopt, {}, {32}},
      {"every invitee denied for permission", std::vector<R>{{true, true}}, {}, {33}},
      {"no response items", std::vector<R>{}, {}, {33}},
      {"permission denied but somebody is in the call", std::vector<R>{{true, true}}, {"other"}, {}},
      {"one invitee already exists", std::vector<R>{{true, true}, {true, false}}, {}, {}},
      {"sent", std::vector<R>{{false, false}}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ContextHarness local{outgoingRing("callee-1")};
    local.meeting->setDevice(FEKMeetingDevice::JOINED);
    local.make();
    local.participants->ids = c.participants;
    local.context->sendRingInvites({"callee-1"});
    // Attached after the context's own continuations, so it runs after them.
    auto done = std::make_shared<bool>(false);
    auto main = platform::dispatch::DispatchQueue::main();
    local.inviteManager->pending.then(main, [done](const std::vector<R>&) { *done = true; })
        .catchError(main, [done](const Error&) { *done = true; });
    if (c.answer) {
      local.inviteManager->pending.resolve(*c.answer);
    } else {
      local.inviteManager->pending.reject(Error("invites", 1));
    }
    MainRunLoop::runUntil([&] { return *done; }, std::chrono::seconds(5));
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(local.meeting->leaveReasons, c.expectedLeaves);
  }
}

TEST_F(RingInvitesTest, WithoutThePrivilegeTheCallEndsOnlyWhenNobodyElseIsThere) {
  h.privileges->ringInvites = false;
  h.participants->ids = {"user-1"};  // only the local account
  h.context->sendRingInvites({"callee-1"});
  EXPECT_EQ(h.meeting->leaveReasons, std::vector<uint64_t>{34});
  EXPECT_TRUE(h.inviteManager->invited.empty());

  ContextHarness other{outgoingRing("callee-1")};
  other.meeting->setDevice(FEKMeetingDevice::JOINED);
  other.make();
  other.privileges->ringInvites = false;
  other.participants->ids = {"someone-else"};
  other.context->sendRingInvites({"callee-1"});
  EXPECT_TRUE(other.meeting->leaveReasons.empty());
}

TEST_F(RingInvitesTest, ADeclineWhileAloneIsAnnounced) {
  h.context->sendRingInvites({"callee-1"});
  h.inviteManager->publishEvent(std::make_shared<call_context_deps::InviteDeclinedEvent>());
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(h.listener->ringDeclined, 1);
}

TEST_F(RingInvitesTest, CalleesAreLoggedAsClassifiedUserData) {
  auto recorder = std::make_shared<RecordingSyncLogger>();
  EUKLogMultiplexer::sharedInstance()->addSyncLogger(recorder);
  h.context->sendRingInvites({"callee-1"});
  EUKLogMultiplexer::sharedInstance()->removeSyncLogger(recorder);
  bool found = false;
  for (const auto& message : recorder->messages()) {
    if (message->formattedString().value_or("") != "CallContext: Sending invites to callee-1.") continue;
    found = true;
    ASSERT_TRUE(message->safeParameters().has_value());
    EXPECT_EQ(message->safeParameters()->at(0)->type(), EUKSafeParameterTypeServerKnownUserData);
  }
  EXPECT_TRUE(found);
}

}  // namespace
