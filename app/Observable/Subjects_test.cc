#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Logging/OIVErrorHandler.h"
#include "app/Observable/JustReplay.h"
#include "app/Observable/ObservableCreate.h"
#include "app/Observable/PassthroughSubject.h"
#include "app/Observable/PublishSubject.h"
#include "app/Observable/ReplaySubject.h"

namespace vantrel {
namespace {

using Values = std::vector<std::string>;

TEST(ReplaySubjectTest, ReplaysTheLastBufferSizeValues) {
  struct Case {
    int bufferSize;
    Values sends;
    Values buffer;  // also what a new subscriber receives at once, in order
  };
  const Case cases[] = {
      {1, {}, {"A"}},
      {1, {"B", "C"}, {"C"}},
      {3, {"B", "C", "D"}, {"B", "C", "D"}},
      {3, {"B"}, {"A", "B"}},
      {2, {"B", "C", "D", "E"}, {"D", "E"}},
  };
  for (const Case& c : cases) {
    ReplaySubject<std::string> subject("A", c.bufferSize);
    Values early;
    auto earlyToken = subject.subscribe([&](const std::string& v) { early.push_back(v); });
    for (const auto& v : c.sends) subject.send(v);
    Values late;
    auto lateToken = subject.subscribe([&](const std::string& v) { late.push_back(v); });
    EXPECT_EQ(subject.buffer(), c.buffer) << "size " << c.bufferSize;
    EXPECT_EQ(late, c.buffer) << "size " << c.bufferSize;
    EXPECT_EQ(subject.value(), c.buffer.back());
    // An existing subscriber saw its replay, then every send in order.
    Values expectedEarly{"A"};
    expectedEarly.insert(expectedEarly.end(), c.sends.begin(), c.sends.end());
    EXPECT_EQ(early, expectedEarly);
  }
}

TEST(ReplaySubjectTest, ReplayHappensInsideSubscribeAndMaySendBack) {
  ReplaySubject<int> subject(1);
  std::vector<int> seen;
  auto token = subject.subscribe([&](const int& v) {
    seen.push_back(v);
    if (v == 1) subject.send(2);  // no lock is held during the replay
  });
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(subject.value(), 2);
}

TEST(ReplaySubjectTest, InvalidSizesAndBuffersAreRefused) {
  int errors = OIVErrorHandler::errorCountInBlock([] {
    ReplaySubject<int> zero(7, 0);
    EXPECT_EQ(zero.bufferSize(), 1);
    zero.setBuffer({});
    EXPECT_EQ(zero.value(), 7);
    zero.setBuffer({1, 2, 3});
    EXPECT_EQ(zero.buffer(), (std::vector<int>{3}));
  });
  EXPECT_EQ(errors, 2);
}

TEST(PassthroughSubjectTest, LateSubscriberMissesEarlierValues) {
  PassthroughSubject<int> subject;
  subject.send(1);
  std::vector<int> seen;
  auto token = subject.subscribe([&](const int& v) { seen.push_back(v); });
  subject.send(2);
  EXPECT_EQ(seen, (std::vector<int>{2}));
}

TEST(PublishSubjectTest, AssignmentPublishesButIsNotReplayed) {
  PublishSubject<std::string> subject("a");
  Values seen;
  auto token = subject.subscribe([&](const std::string& v) { seen.push_back(v); });
  EXPECT_TRUE(seen.empty());
  subject.setWrappedValue("b");
  subject.setWrappedValue("b");
  subject.modifyWrappedValue([](std::string& v) { v += "c"; });
  EXPECT_EQ(seen, (Values{"b", "b", "bc"}));
  EXPECT_EQ(subject.wrappedValue(), "bc");
}

TEST(JustReplayTest, EachSubscriberGetsTheValueOnceDuringSubscribe) {
  auto just = std::make_shared<JustReplay<int>>(5);
  std::vector<int> first, second;
  auto a = just->subscribe([&](const int& v) { first.push_back(v); });
  auto b = just->subscribe([&](const int& v) { second.push_back(v); });
  EXPECT_EQ(first, (std::vector<int>{5}));
  EXPECT_EQ(second, (std::vector<int>{5}));
}

// A source per subscriber, recording its own cancellation.
struct CreateFixture {
  std::vector<std::shared_ptr<Sink<int>>> sinks;
  std::vector<std::shared_ptr<CancellableToken>> sources;
  Observable<int>::Ptr observable = Observable<int>::create([this](const std::shared_ptr<Sink<int>>& sink) {
    sinks.push_back(sink);
    auto source = CancellableToken::make();
    sources.push_back(source);
    return source;
  });
};

TEST(ObservableCreateTest, EachSubscriberGetsItsOwnSource) {
  CreateFixture f;
  std::vector<int> a, b;
  auto tokenA = f.observable->subscribe([&](const int& v) { a.push_back(v); });
  auto tokenB = f.observable->subscribe([&](const int& v) { b.push_back(v); });
  ASSERT_EQ(f.sinks.size(), 2u);
  f.sinks[0]->send(1);
  f.sinks[1]->send(2);
  tokenA->cancel();
  EXPECT_TRUE(f.sources[0]->isCancelled());
  EXPECT_FALSE(f.sources[1]->isCancelled());
  f.sinks[0]->send(3);
  EXPECT_EQ(a, (std::vector<int>{1}));
  EXPECT_EQ(b, (std::vector<int>{2}));
}

TEST(ObservableCreateTest, SourceHoldingTheSinkDoesNotKeepTheSubscriptionAlive) {
  CreateFixture f;
  int received = 0;
  auto token = f.observable->subscribe([&](const int&) { ++received; });
  token.reset();
  EXPECT_TRUE(f.sources[0]->isCancelled());
  f.sinks[0]->send(1);
  EXPECT_EQ(received, 0);
}

TEST(ObservableCreateTest, ReleasingTheObservableCancelsLiveSubscriptions) {
  CreateFixture f;
  auto token = f.observable->subscribe([](const int&) {});
  f.observable.reset();
  EXPECT_TRUE(token->isCancelled());
  EXPECT_TRUE(f.sources[0]->isCancelled());
}

}  // namespace
}  // namespace vantrel
