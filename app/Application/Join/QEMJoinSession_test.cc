#include "app/Application/Join/QEMJoinSession.h"

#include <gtest/gtest.h>

#include "app/Application/Join/QEMJoinTestSupport.h"
#include "orvandakit/Clients/Qem/CallingService/VoskCall.h"
#include "orvandakit/Services/InCall/CallState.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using namespace std::chrono_literals;
using join_testing::FakeCallingService;
using join_testing::FakeContexts;
using platform::dispatch::MainRunLoop;

class QEMJoinSessionTest : public ::testing::Test {
 public:
  QEMJoinSessionTest() { MainRunLoop::markMainThread(); }

  std::shared_ptr<QEMJoinSession> start(std::optional<QEMJoinSession::Duration> leaveAfter = std::nullopt) {
    QEMJoinSession::Environment environment;
    environment.print = [this](const std::string& line) { printed.push_back(line); };
    environment.finish = [this](int code) { finished.push_back(code); };
    environment.statusPublisher = [this](const CallContextRef&) { return statusPublisher; };
    auto session = QEMJoinSession::make(environment, calling, contexts, leaveAfter);
    session->start("abc-defg-hij");
    return session;
  }

  void advance(platform::dispatch::Duration by) {
    clock->advance(by);
    MainRunLoop::runUntilIdle();
  }

  platform::dispatch::ScopedManualClock clock;
  EUKAccountIDRef account = EUKTumoAccountID::accountIDWithTumoID("tumo-1");
  std::shared_ptr<FakeCallingService> calling = std::make_shared<FakeCallingService>();
  std::shared_ptr<FakeContexts> contexts = std::make_shared<FakeContexts>(account);
  std::shared_ptr<PSObject> statusPublisher = std::make_shared<PSObject>();
  std::vector<std::string> printed;
  std::vector<int> finished;
};

TEST_F(QEMJoinSessionTest, PlacesALinkJoinPrintsStatusesAndExitsZeroAfterTheAskedLeave) {
  auto session = start(3s);
  ASSERT_EQ(calling->placed.size(), 1u);
  const auto* info = dynamic_cast<const QEMMeetingCodeResolveInfo*>(calling->placed[0].first.get());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->meetingCode(), "abc-defg-hij");
  EXPECT_EQ(info->source(), 1);
  const auto& options = *calling->placed[0].second;
  EXPECT_EQ(std::vector<int64_t>({options.callType(), options.clientID(), options.startUpEventCode(),
                                  options.transitionType()}),
            std::vector<int64_t>({1, 2, 6, 1}));

  auto call = contexts->announce();
  statusPublisher->publishEvent(std::make_shared<CallStatusChangedEvent>(CallContextStatus::joiningHidden));
  statusPublisher->publishEvent(std::make_shared<CallStatusChangedEvent>(CallContextStatus::joined));
  call->setStatus(CallContextStatus::joined);
  calling->ongoing = true;
  MainRunLoop::runUntilIdle();

  advance(2999ms);
  EXPECT_EQ(calling->leaveOngoingCalls, 0);
  advance(1ms);
  EXPECT_EQ(calling->leaveOngoingCalls, 1);
  EXPECT_TRUE(finished.empty());
  call->publishEvent(join_testing::leftEvent(27, true));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(finished, std::vector<int>{0});
  EXPECT_NE(std::find(printed.begin(), printed.end(), "Call status: joiningHidden"), printed.end());
  EXPECT_NE(std::find(printed.begin(), printed.end(), "Call status: joined"), printed.end());
  EXPECT_EQ(printed.back(), "Call left: reason 27, was joined");

  // Later requests change nothing.
  session->requestLeave();
  EXPECT_EQ(finished, std::vector<int>{0});
}

TEST_F(QEMJoinSessionTest, LeaveBeforeAnythingWasPlacedEndsAtOnce) {
  QEMJoinSession::Environment environment;
  environment.finish = [this](int code) { finished.push_back(code); };
  environment.print = [](const std::string&) {};
  auto session = QEMJoinSession::make(environment, calling, contexts, std::nullopt);
  session->requestLeave();
  EXPECT_EQ(finished, std::vector<int>{0});
  session->start("abc-defg-hij");  // too late: nothing is placed
  EXPECT_TRUE(calling->placed.empty());
}

TEST_F(QEMJoinSessionTest, ExitCodeFollowsHowTheRunEnded) {
  struct Case {
    const char* name;
    std::function<void(QEMJoinSessionTest&, QEMJoinSession&)> run;
    std::vector<int> finished;
  } cases[] = {
      {"call refused", [](QEMJoinSessionTest& t, QEMJoinSession&) {
         t.calling->promise->reject(Error("QEMCallingErrorDomain", 7));
       }, {1}},
      {"join fails after the call was handed back", [](QEMJoinSessionTest& t, QEMJoinSession&) {
         auto call = std::make_shared<VoskCall>(nullptr);
         t.calling->promise->resolve(std::any(call));
         MainRunLoop::runUntil([&] { return !t.calling->promise->result().has_value() ? false : true; });
         MainRunLoop::runUntilIdle();
         EXPECT_TRUE(t.finished.empty());
         call->setError(Error("JoinDomain", 3));
       }, {1}},
      {"knock denied", [](QEMJoinSessionTest& t, QEMJoinSession&) {
         t.contexts->announce()->publishEvent(join_testing::leftEvent(3, false));
       }, {1}},
      {"signal before the context exists: left once it does", [](QEMJoinSessionTest& t, QEMJoinSession& s) {
         s.requestLeave();
         EXPECT_TRUE(t.finished.empty());
         auto call = t.contexts->announce();
         EXPECT_EQ(call->leaveReasons, std::vector<uint64_t>{27});
         call->publishEvent(join_testing::leftEvent(27, false));
       }, {0}},
      {"signal while joining: the context leaves itself", [](QEMJoinSessionTest& t, QEMJoinSession& s) {
         auto call = t.contexts->announce();
         call->setStatus(CallContextStatus::joining);
         s.requestLeave();
         EXPECT_EQ(call->leaveReasons, std::vector<uint64_t>{27});
         EXPECT_EQ(t.calling->leaveOngoingCalls, 0);
         call->publishEvent(join_testing::leftEvent(27, false));
       }, {0}},
      {"leave never completes: ends after 5 s", [](QEMJoinSessionTest& t, QEMJoinSession& s) {
         t.contexts->announce()->setStatus(CallContextStatus::joined);
         t.calling->ongoing = true;
         s.requestLeave();
         t.advance(4999ms);
         EXPECT_TRUE(t.finished.empty());
         t.advance(1ms);
       }, {0}},
      {"second signal ends at once", [](QEMJoinSessionTest& t, QEMJoinSession& s) {
         t.contexts->announce()->setStatus(CallContextStatus::joined);
         s.requestLeave();
         s.requestLeave();
       }, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    calling = std::make_shared<FakeCallingService>();
    contexts = std::make_shared<FakeContexts>(account);
    finished.clear();
    auto session = start();
    c.run(*this, *session);
    MainRunLoop::runUntil([&] { return !finished.empty(); }, 2s);
    EXPECT_EQ(finished, c.finished);
  }
}

}  // namespace
