#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/callkit/Action.h"
#include "platform/callkit/CallController.h"
#include "platform/callkit/CallDirectory.h"
#include "platform/callkit/Provider.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"

namespace platform::callkit {
namespace {

using platform::dispatch::DispatchQueue;
using platform::dispatch::MainRunLoop;

// Records what it is told and fulfils the actions it is told to.
class RecordingDelegate : public ProviderDelegate {
 public:
  void providerDidReset(Provider&) override { events.push_back("reset"); }
  void providerDidBegin(Provider&) override { events.push_back("begin"); }
  void performStartCallAction(Provider&, const std::shared_ptr<StartCallAction>& action) override {
    take("start", action);
  }
  void performAnswerCallAction(Provider&, const std::shared_ptr<AnswerCallAction>& action) override {
    take("answer", action);
  }
  void performEndCallAction(Provider&, const std::shared_ptr<EndCallAction>& action) override {
    take("end", action);
  }
  void didActivateAudioSession(Provider&, const AudioSession& session) override {
    events.push_back("activate " + std::to_string(session.generation()));
  }
  void didDeactivateAudioSession(Provider&, const AudioSession& session) override {
    events.push_back("deactivate " + std::to_string(session.generation()));
  }

  void take(const std::string& name, const ActionPtr& action) {
    events.push_back(name);
    onMainQueue.push_back(DispatchQueue::main()->isCurrent());
    if (fulfil) action->fulfill();
    else kept.push_back(action);
  }

  bool fulfil = true;
  std::vector<std::string> events;
  std::vector<bool> onMainQueue;
  std::vector<ActionPtr> kept;
};

class CallKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory = CallDirectory::create();
    provider = Provider::create(ProviderConfiguration{}, directory);
    delegate = std::make_shared<RecordingDelegate>();
    provider->setDelegate(delegate, nullptr);
    MainRunLoop::runUntilIdle();
    delegate->events.clear();
  }
  void TearDown() override { MainRunLoop::runUntilIdle(); }

  // Requests |actions| and runs the main queue; gives the completion's error.
  std::optional<Error> request(std::vector<ActionPtr> actions) {
    CallController controller(nullptr, directory);
    std::optional<std::optional<Error>> result;
    controller.requestTransaction(std::make_shared<Transaction>(std::move(actions)),
                                  [&](std::optional<Error> error) { result = error; });
    MainRunLoop::runUntilIdle();
    EXPECT_TRUE(result.has_value()) << "completion not called";
    return result.value_or(std::nullopt);
  }

  std::shared_ptr<CallDirectory> directory;
  std::shared_ptr<Provider> provider;
  std::shared_ptr<RecordingDelegate> delegate;
  const UUID call = UUID::random();
};

TEST_F(CallKitTest, OutgoingCallLifecycleOnTheMainQueue) {
  auto start = std::make_shared<StartCallAction>(call, Handle{HandleType::generic, "abc-defg-hij"});
  EXPECT_EQ(request({start}), std::nullopt);
  EXPECT_EQ(start->state(), Action::State::fulfilled);
  EXPECT_EQ(directory->calls(), (std::vector<Call>{Call{call, true, false, false, false}}));

  provider->reportOutgoingCallConnected(call, std::nullopt);
  EXPECT_TRUE(CallObserver(directory).calls().at(0).hasConnected);

  EXPECT_EQ(request({std::make_shared<EndCallAction>(call)}), std::nullopt);
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"start", "activate 1", "end", "deactivate 1"}));
  EXPECT_EQ(delegate->onMainQueue, (std::vector<bool>{true, true}));
  // Gone once the main queue has turned.
  EXPECT_TRUE(directory->calls().empty());
  EXPECT_TRUE(provider->pendingTransactions().empty());
}

TEST_F(CallKitTest, RequestsThatCannotBeCarriedOutFailWhole) {
  auto other = UUID::random();
  provider->reportNewIncomingCall(call, CallUpdate{}, nullptr);
  struct Case {
    const char* name;
    std::vector<ActionPtr> actions;
    int64_t code;
  } cases[] = {
      {"empty", {}, Error::kEmptyTransaction},
      {"no call", {std::make_shared<Action>()}, Error::kInvalidAction},
      {"unknown call", {std::make_shared<AnswerCallAction>(other)}, Error::kUnknownCallUUID},
      {"call on screen", {std::make_shared<StartCallAction>(call, Handle{})}, Error::kCallUUIDAlreadyExists},
      {"second action bad",
       {std::make_shared<SetMutedCallAction>(call, true), std::make_shared<EndCallAction>(other)},
       Error::kUnknownCallUUID},
  };
  for (auto& c : cases) {
    auto actions = c.actions;
    auto error = request(std::move(c.actions));
    ASSERT_TRUE(error) << c.name;
    EXPECT_EQ(error->code, c.code) << c.name;
    for (const auto& action : actions) EXPECT_FALSE(action->isComplete()) << c.name << ": not delivered";
  }
  EXPECT_TRUE(delegate->events.empty());

  // Start and end of a new call in one transaction are fine.
  EXPECT_EQ(request({std::make_shared<StartCallAction>(other, Handle{}), std::make_shared<EndCallAction>(other)}),
            std::nullopt);

  provider->invalidate();
  auto error = request({std::make_shared<EndCallAction>(call)});
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, Error::kUnknownCallProvider);
}

TEST_F(CallKitTest, ActionsNobodyTakesAreFailed) {
  provider->reportNewIncomingCall(call, CallUpdate{}, nullptr);
  // The delegate does not take set-held actions.
  auto held = std::make_shared<SetHeldCallAction>(call, true);
  EXPECT_EQ(request({held}), std::nullopt);
  EXPECT_EQ(held->state(), Action::State::failed);

  // A delegate that went away takes nothing.
  delegate.reset();
  auto answer = std::make_shared<AnswerCallAction>(call);
  EXPECT_EQ(request({answer}), std::nullopt);
  EXPECT_EQ(answer->state(), Action::State::failed);
}

TEST_F(CallKitTest, PendingActionsUntilCompletedAndResetFailsThem) {
  delegate->fulfil = false;
  provider->reportNewIncomingCall(call, CallUpdate{}, nullptr);
  auto answer = std::make_shared<AnswerCallAction>(call);
  auto end = std::make_shared<EndCallAction>(call);
  request({answer});
  request({end});
  EXPECT_EQ(provider->pendingTransactions().size(), 2u);
  auto pendingEnds = provider->pendingCallActions(ActionKind::endCall, call);
  ASSERT_EQ(pendingEnds.size(), 1u);
  EXPECT_EQ(pendingEnds[0], end);
  EXPECT_TRUE(provider->pendingCallActions(ActionKind::endCall, UUID::random()).empty());

  answer->fulfill();
  answer->fail();  // the first completion wins
  EXPECT_EQ(answer->state(), Action::State::fulfilled);
  EXPECT_EQ(provider->pendingTransactions().size(), 1u);

  provider->reset();
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(end->state(), Action::State::failed);
  EXPECT_TRUE(provider->pendingTransactions().empty());
  EXPECT_TRUE(directory->calls().empty());
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"answer", "end", "activate 1", "deactivate 1", "reset"}));
}

TEST_F(CallKitTest, IncomingCallReports) {
  std::vector<std::optional<Error>> results;
  auto record = [&](std::optional<Error> error) { results.push_back(error); };
  provider->reportNewIncomingCall(call, CallUpdate{}, record);
  provider->reportNewIncomingCall(call, CallUpdate{}, record);
  provider->reportCallEnded(call, std::nullopt, CallEndedReason::remoteEnded);
  provider->reportNewIncomingCall(call, CallUpdate{}, record);  // an ended call's UUID may come back
  provider->invalidate();
  provider->reportNewIncomingCall(UUID::random(), CallUpdate{}, record);
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0], std::nullopt);
  ASSERT_TRUE(results[1]);
  EXPECT_EQ(results[1]->code, Error::kIncomingCallUUIDAlreadyExists);
  EXPECT_EQ(results[2], std::nullopt);
  ASSERT_TRUE(results[3]);
  EXPECT_EQ(results[3]->code, Error::kIncomingCallProviderInvalidated);
  EXPECT_TRUE(directory->calls().empty()) << "invalidation ends the calls";
  EXPECT_EQ(directory->provider(), nullptr);
}

TEST(CallKitUUIDTest, TextForm) {
  auto uuid = UUID::fromString("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
  ASSERT_TRUE(uuid);
  EXPECT_EQ(uuid->toString(), "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
  for (const char* bad : {"", "0f1e2d3c4b5a-6978-8796-a5b4c3d2e1f0-", "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1fg",
                          "0f1e2d3c-4b5a-69788-796-a5b4c3d2e1f0"}) {
    EXPECT_FALSE(UUID::fromString(bad)) << bad;
  }
  EXPECT_NE(UUID::random(), UUID::random());
}

}  // namespace
}  // namespace platform::callkit
