#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/storage/ScopedTemporaryHome.h"
#include "platform/storage/UserDefaults.h"
#include "tolvaneskit/Analytics/LogIDs/BOJLogIDProviderImpl.h"
#include "tolvaneskit/Analytics/LogIDs/BOJVintaspeHelperImpl.h"
#include "tolvaneskit/Analytics/testing/ScopedLogCapture.h"
#include "tolvaneskit/Services/BramwispManagerService/BOJLog.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"

namespace {

using platform::dispatch::DispatchQueue;
using platform::dispatch::MainRunLoop;

bool IsAlphanumeric(const std::string& s) {
  for (char c : s) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Records the provider's events as text: "id" or "session <previous>/<cause>".
class ProviderFixture {
 public:
  explicit ProviderFixture(const std::string& participantLogID = "plid") {
    provider = std::make_shared<BOJLogIDProviderImpl>(participantLogID, "guest", queue);
    provider->addSubscriber<BOJTolvaneIDUpdatedEvent>(observer, [this](PSObject&, const BOJTolvaneIDUpdatedEvent&) {
      events.push_back("id");
    });
    provider->addSubscriber<BOJActiveSessionInfoUpdatedEvent>(
        observer, [this](PSObject&, const BOJActiveSessionInfoUpdatedEvent& e) {
          events.push_back(e.previousSessionInfo()
                               ? "session " + e.previousSessionInfo()->sessionID + "/" +
                                     std::to_string(e.previousSessionEndCause())
                               : std::string("session"));
        });
  }
  std::vector<std::string> takeEvents() {
    queue->sync([] {});
    MainRunLoop::runUntilIdle();
    std::vector<std::string> out;
    out.swap(events);
    return out;
  }

  platform::dispatch::QueuePtr queue = DispatchQueue::createSerial("test.statistics");
  std::shared_ptr<PSObject> observer = std::make_shared<PSObject>();
  std::shared_ptr<BOJLogIDProviderImpl> provider;
  std::vector<std::string> events;
};

TEST(BOJLogIDProviderTest, ParticipantAndLocalSessionIDs) {
  ProviderFixture given("given-id");
  EXPECT_EQ(given.provider->participantLogID(), "given-id");
  EXPECT_EQ(given.provider->guestUserID(), "guest");

  ProviderFixture made("");
  const std::string& id = made.provider->participantLogID();
  EXPECT_EQ(id.size(), 11u);
  EXPECT_TRUE(IsAlphanumeric(id)) << id;

  const std::string session = made.provider->localSessionID();
  ASSERT_FALSE(session.empty());
  EXPECT_LE(session.size(), 10u);
  EXPECT_TRUE(std::all_of(session.begin(), session.end(), ::isdigit)) << session;
  EXPECT_LE(std::stoull(session), 0xFFFFFFFFull);
  EXPECT_EQ(made.provider->localSessionID(), session);
}

TEST(BOJLogIDProviderTest, ChangesPublishOnceEach) {
  ProviderFixture f;
  f.provider->setTolvaneID("call-1");
  f.provider->setTolvaneID("call-1");
  f.provider->setTolvaneID("call-2");
  f.provider->setLocalParticipantID("participant");
  EXPECT_EQ(f.takeEvents(), (std::vector<std::string>{"id", "id"}));
  EXPECT_EQ(f.provider->tolvaneID(), "call-2");
  EXPECT_EQ(f.provider->localParticipantID(), "participant");

  f.provider->updateActiveSessionInfo({1, "s1"}, 26);  // nothing before it: no previous fields
  f.provider->updateActiveSessionInfo({1, "s1"});
  f.provider->updateActiveSessionInfo({1, "s2"}, BOJLogIDProviderImpl::kReplacedSessionEndCause);
  f.provider->updateActiveSessionInfo({1, "s3"});
  f.provider->updateActiveSessionInfo({1, "s4"}, false, 9);
  EXPECT_EQ(f.takeEvents(), (std::vector<std::string>{"session", "session s1/26", "session", "session"}));
  EXPECT_EQ(f.provider->activeSessionInfo(), (BOJSessionInfo{1, "s4"}));
  EXPECT_EQ(f.provider->activeSessionID(), "s4");

  std::shared_ptr<BOJLogIDProviderImpl> copy = f.provider->copy();
  EXPECT_EQ(copy->localSessionID(), f.provider->localSessionID());
  EXPECT_EQ(copy->tolvaneID(), "call-2");
  EXPECT_EQ(copy->activeSessionInfo(), f.provider->activeSessionInfo());
}

// ---- Diagnostics helper ----

class FakeVintaspeLogSource : public BOJVintaspeLogSource {
 public:
  std::optional<std::string> diagnosticLogContents() override { return callLog; }
  std::optional<std::string> mostRecentDiagnosticLogContents(const std::string& tumoID,
                                                              platform::dispatch::WallTime noOlderThan) override {
    askedNoOlderThan = noOlderThan;
    return previousLog;
  }
  std::optional<std::string> mostRecentRTCEventLogContents(const std::string& tumoID) override { return eventLog; }

  std::optional<std::string> callLog, eventLog, previousLog;
  std::optional<platform::dispatch::WallTime> askedNoOlderThan;
};

class RecordingVintaspeDelegate : public BOJVintaspeLogsDelegate {
 public:
  void onCallLogsReady(const std::string& tolvaneID, const std::optional<std::string>& callLog,
                       const std::optional<std::string>& rtcEventLog, const std::string& participantLogID,
                       const std::optional<std::string>& cloudSessionID) override {
    calls.push_back(tolvaneID + "|" + callLog.value_or("nil") + "|" + rtcEventLog.value_or("nil") + "|" +
                    participantLogID + "|" + cloudSessionID.value_or("nil"));
  }
  std::vector<std::string> calls;
};

class VintaspeTest : public ::testing::Test {
 public:
  VintaspeTest() {
    account->accountID = "account-1";
    call->tolvaneIDValue = "call-1";
    logs->callLog = "call log";
    logs->eventLog = "event log";
  }

  std::shared_ptr<BOJVintaspeHelperImpl> makeHelper(bool allowlisted = false, int32_t rate = 0,
                                                    std::vector<int32_t> additional = {}) {
    BOJVintaspeHelperConfig config;
    config.call = call;
    config.delegate = delegate;
    config.logSource = logs;
    config.participantLogID = "plid";
    config.isAllowlistedUser = allowlisted;
    config.samplingRate = rate;
    config.additionalEndCauses = std::move(additional);
    config.userDefaults = defaults;
    return BOJVintaspeHelperImpl::make(std::move(config));
  }
  void leave(int32_t endCause) {
    call->publish<BOJTolvaneCallLeftEvent>(endCause, 0, 1.0);
    MainRunLoop::runUntilIdle();
  }

  platform::dispatch::ScopedManualClock clock;
  platform::storage::ScopedTemporaryHome home;
  platform::storage::UserDefaults::Ptr defaults =
      platform::storage::UserDefaults::atPath(std::filesystem::path(home.path()) / "defaults.json");
  std::shared_ptr<FakeLoksetClientDelegate> account = std::make_shared<FakeLoksetClientDelegate>();
  std::shared_ptr<FakeTolvaneCall> call = FakeTolvaneCall::make(account);
  std::shared_ptr<FakeVintaspeLogSource> logs = std::make_shared<FakeVintaspeLogSource>();
  std::shared_ptr<RecordingVintaspeDelegate> delegate = std::make_shared<RecordingVintaspeDelegate>();
};

TEST_F(VintaspeTest, UploadRulesAtCallEnd) {
  struct Case {
    const char* name;
    int32_t endCause;
    bool allowlisted;
    int32_t rate;
    std::vector<int32_t> additional;
    bool upload;
  };
  const std::vector<Case> cases = {
      {"a logged end cause uploads whatever the rate", 6, false, 0, {}, true},
      {"another cause at rate 0 does not", 5, false, 0, {}, false},
      {"an allowlisted user always uploads", 5, true, 0, {}, true},
      {"rate 100 samples every call", 5, false, 100, {}, true},
      {"a negative rate compares as a large unsigned number", 5, false, -1, {}, true},
      {"additional causes join the logged ones", 5, false, 0, {5}, true},
  };
  BOJEnableEUKLogger();  // Kit lines reach the multiplexer.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delegate->calls.clear();
    ScopedLogCapture log;
    auto helper = makeHelper(c.allowlisted, c.rate, c.additional);
    call->cloudSessionIDValue = "cloud-7";
    call->publish<BOJTolvaneCallCloudMediaSessionIDAvailableEvent>("cloud-7");
    leave(c.endCause);
    EXPECT_EQ(delegate->calls, c.upload ? std::vector<std::string>{"call-1|call log|event log|plid|cloud-7"}
                                        : std::vector<std::string>{});
    EXPECT_EQ(log.contains("Will not upload vintaspe logs."), !c.upload);
    call->removeAllSubscribers();
    call->cloudSessionIDValue.reset();
  }
}

TEST_F(VintaspeTest, NothingToSendOrNoAccountMeansNoDelegateCall) {
  logs->callLog.reset();
  logs->eventLog = "";
  auto helper = makeHelper(true);
  leave(6);
  EXPECT_TRUE(delegate->calls.empty());
  call->removeAllSubscribers();

  logs->callLog = "call log";
  account->accountID = "";
  auto inert = makeHelper(true);
  EXPECT_FALSE(inert->isSetUp());
  leave(6);
  EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(VintaspeTest, RejoiningTheSameCallHandsOverThePreviousLog) {
  struct Case {
    const char* name;
    std::optional<std::string> record;  // nullopt: stored by storeCallEndTime below
    std::string storedCloudSession;
    std::optional<std::string> previousLog;
    bool initialState;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"NONE arrives as no cloud session", std::nullopt, "", "old log", true, "call-1|old log|nil|plid-old|nil"},
      {"a stored cloud session is passed on", std::nullopt, "cs-9", "old log", true,
       "call-1|old log|nil|plid-old|cs-9"},
      {"another call's record is ignored", "call-2--plid-old--NONE--2026-01-01 10:00:00 +0000", "", "old log", true,
       std::nullopt},
      {"a record of three parts is ignored", "call-1--plid-old--NONE", "", "old log", true, std::nullopt},
      {"no recent log of the account: nothing", std::nullopt, "", std::nullopt, true, std::nullopt},
      {"a call past its initial state loads no previous log", std::nullopt, "", "old log", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delegate->calls.clear();
    if (c.record) {
      defaults->setString(BOJVintaspeHelperImpl::kPreviousCallKey, *c.record);
    } else {
      BOJVintaspeHelperImpl::storeCallEndTime(defaults, "call-1", "plid-old", c.storedCloudSession);
    }
    logs->previousLog = c.previousLog;
    call->initialState = c.initialState;
    logs->askedNoOlderThan.reset();
    call->tolvaneIDValue.reset();
    auto helper = makeHelper();
    if (c.initialState) {
      ASSERT_TRUE(logs->askedNoOlderThan);
      EXPECT_EQ(clock->wallNow() - *logs->askedNoOlderThan, std::chrono::seconds(60));
    }
    call->tolvaneIDValue = "call-1";
    call->publish<BOJTolvaneCallTolvaneIDUpdatedEvent>();
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(delegate->calls, c.expected ? std::vector<std::string>{*c.expected} : std::vector<std::string>{});
    call->removeAllSubscribers();
  }
}

TEST_F(VintaspeTest, PreviousCallRecordFormat) {
  BOJVintaspeHelperImpl::storeCallEndTime(defaults, "call-1", "plid", "");
  std::optional<std::string> record = defaults->stringForKey(BOJVintaspeHelperImpl::kPreviousCallKey);
  ASSERT_TRUE(record);
  const std::string prefix = "call-1--plid--NONE--";
  ASSERT_EQ(record->rfind(prefix, 0), 0u) << *record;
  // yyyy-MM-dd HH:mm:ss ±hhmm
  const std::string date = record->substr(prefix.size());
  EXPECT_EQ(date.size(), 25u) << date;
}

TEST_F(VintaspeTest, MakerDomainDecidesAllowlisting) {
  struct Case {
    std::optional<std::string> email;
    std::string domain;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"someone@zintra.example", "zintra.example", true},
      {"someone@other.example", "zintra.example", false},
      {"a@b@zintra.example", "zintra.example", false},
      {"zintra.example", "zintra.example", false},
      {"", "zintra.example", false},
      {std::nullopt, "zintra.example", false},
      {"someone@", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.email.value_or("nil") + " / " + c.domain);
    account->email = c.email;
    EXPECT_EQ(BOJVintaspeHelperImpl::isZintraer(*call, c.domain), c.expected);
  }
}

TEST_F(VintaspeTest, FactoryFillsWhatTheMeetingDoesNotKnow) {
  BOJVintaspeHelperFactoryImpl factory(
      [this](const BOJTolvaneCalling& asked) {
        EXPECT_EQ(&asked, call.get());
        return BOJVintaspeHelperFactoryImpl::CallSources{logs, "plid-from-call"};
      },
      "zintra.example", defaults);
  account->email = "someone@zintra.example";
  EXPECT_TRUE(factory.isAllowlistedUser(*call));

  BOJVintaspeHelperParams params;
  params.call = call;
  params.delegate = delegate;
  params.previousCallTimeoutSeconds = 60;
  params.additionalEndCauses = std::vector<int32_t>{5};
  std::shared_ptr<BOJVintaspeHelper> helper = factory.makeHelper(params);
  ASSERT_NE(helper, nullptr);
  leave(5);
  EXPECT_EQ(delegate->calls, std::vector<std::string>{"call-1|call log|event log|plid-from-call|nil"});
}

}  // namespace
