// Operators whose state is touched from more than one thread (a timer or a
// scheduler and the value path, or several sources) must neither lose nor
// duplicate values, and must not hold their lock while calling out: a
// callback that sends straight back into the operator must not deadlock.
// Run under ORVANDA_TSAN to see the races these guard against.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/Observable/Operators/Aggregate.h"
#include "app/Observable/Operators/CombineLatest.h"
#include "app/Observable/Operators/FlatMapLatest.h"
#include "app/Observable/Operators/Limit.h"
#include "app/Observable/Operators/MinimumTimeWindow.h"
#include "app/Observable/Operators/Throttle.h"
#include "app/Observable/Operators/TimelineTesting.h"
#include "app/Observable/Operators/WithLatestFrom.h"
#include "app/Observable/Operators/Zip.h"
#include "app/Observable/PassthroughSubject.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
namespace pd = platform::dispatch;

constexpr int kThreads = 4;
constexpr int kPerThread = 500;

int valueOf(int thread, int k) { return thread * 100000 + k; }

// Sends from kThreads threads into |subject| while the calling thread keeps
// advancing the manual clock, so timers and scheduler work run alongside
// the value path.
void sendConcurrently(const std::shared_ptr<PassthroughSubject<int>>& subject, pd::ManualClock& clock) {
  std::atomic<int> running{kThreads};
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([&, t] {
      for (int k = 0; k < kPerThread; ++k) subject->send(valueOf(t, k));
      --running;
    });
  }
  while (running > 0) clock.advance(1ms);
  for (auto& s : senders) s.join();
}

std::vector<int> everyValueSent() {
  std::vector<int> all;
  for (int t = 0; t < kThreads; ++t) {
    for (int k = 0; k < kPerThread; ++k) all.push_back(valueOf(t, k));
  }
  return all;
}

// A serial queue for the scheduler and the throttle timers; drain() waits
// for work that work on it queued in turn.
class ConcurrentOperatorTest : public ::testing::Test {
 protected:
  ConcurrentOperatorTest() { setThrottleTimerQueueTargetForTesting(work); }
  ~ConcurrentOperatorTest() override {
    drain();
    setThrottleTimerQueueTargetForTesting(nullptr);
  }

  void drain() {
    for (int i = 0; i < 3; ++i) work->sync([] {});
  }

  std::vector<int> received() {
    std::lock_guard lock(mutex);
    return values;
  }
  void record(int v) {
    std::lock_guard lock(mutex);
    values.push_back(v);
  }

  pd::ScopedManualClock clock;
  pd::QueuePtr work = pd::DispatchQueue::createSerial("test.operators.work");
  Scheduler scheduler = Scheduler::dispatchQueue(work);
  std::shared_ptr<PassthroughSubject<int>> subject = std::make_shared<PassthroughSubject<int>>();
  std::mutex mutex;
  std::vector<int> values;
};

TEST_F(ConcurrentOperatorTest, AggregateFlushesEveryValueExactlyOnce) {
  auto token = aggregate(subject, DispatchTimeInterval::milliseconds(1), scheduler)
                   ->subscribe(ValueCallback<std::vector<int>>([this](const std::vector<int>& batch) {
                     for (int v : batch) record(v);
                   }));
  sendConcurrently(subject, *clock);
  clock->advance(10ms);
  drain();
  auto got = received();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, everyValueSent());
}

TEST_F(ConcurrentOperatorTest, MinimumTimeWindowSendsEveryValueOnceInEachSendersOrder) {
  auto token = minimumTimeWindow(subject, DispatchTimeInterval::milliseconds(1), scheduler)
                   ->subscribe(ValueCallback<int>([this](const int& v) { record(v); }));
  sendConcurrently(subject, *clock);
  const size_t total = kThreads * kPerThread;
  for (size_t step = 0; step < 4 * total && received().size() < total; ++step) {
    clock->advance(1ms);
    drain();
  }
  const auto got = received();
  std::map<int, int> lastPerThread;
  for (int v : got) {
    const int thread = v / 100000;
    auto [it, fresh] = lastPerThread.emplace(thread, v);
    if (!fresh) {
      EXPECT_LT(it->second, v) << "values of one sender out of order";
      it->second = v;
    }
  }
  auto sorted = got;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, everyValueSent());
}

TEST_F(ConcurrentOperatorTest, ThrottleStaysConsistentUnderConcurrentValuesAndTimers) {
  auto token = throttle(subject, DispatchTimeInterval::milliseconds(1), scheduler, ThrottleBehavior::takeLast)
                   ->subscribe(ValueCallback<int>([this](const int& v) { record(v); }));
  sendConcurrently(subject, *clock);
  clock->advance(10ms);
  drain();
  // Idle again: a lone value starts a fresh burst and is the last one sent.
  subject->send(-1);
  clock->advance(10ms);
  drain();
  const auto got = received();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), -1);
  EXPECT_LE(got.size(), static_cast<size_t>(kThreads * kPerThread + 1));
}

TEST(JoinConcurrencyTest, CombineLatestEmitsOncePerValueFromConcurrentSources) {
  auto a = std::make_shared<PassthroughSubject<int>>();
  auto b = std::make_shared<PassthroughSubject<int>>();
  std::atomic<int> emissions{0};
  auto token = combineLatest(a, b)->subscribe(ValueCallback<std::pair<int, int>>([&](const auto&) { ++emissions; }));
  a->send(0);
  b->send(0);
  std::thread ta([&] {
    for (int k = 1; k <= 2000; ++k) a->send(k);
  });
  std::thread tb([&] {
    for (int k = 1; k <= 2000; ++k) b->send(k);
  });
  ta.join();
  tb.join();
  EXPECT_EQ(emissions.load(), 1 + 2 * 2000);
}

TEST(JoinConcurrencyTest, ZipPairsOnlyValuesThatWereSent) {
  auto a = std::make_shared<PassthroughSubject<int>>();
  auto b = std::make_shared<PassthroughSubject<int>>();
  std::atomic<int> bad{0}, pairs{0};
  auto token = zip(a, b)->subscribe(ValueCallback<std::pair<int, int>>([&](const std::pair<int, int>& p) {
    ++pairs;
    if (p.first < 1 || p.first > 2000 || p.second < -2000 || p.second > -1) ++bad;
  }));
  std::thread ta([&] {
    for (int k = 1; k <= 2000; ++k) a->send(k);
  });
  std::thread tb([&] {
    for (int k = 1; k <= 2000; ++k) b->send(-k);
  });
  ta.join();
  tb.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_GT(pairs.load(), 0);
}

// Each callback below sends into the operator's own sources while the
// operator is delivering; with a lock held across the call this deadlocks.
TEST(ReentrancyTest, CallbacksMaySendBackIntoTheOperator) {
  timeline::ScopedTimeline timeline;

  using Pair = std::pair<int, int>;
  struct Sources {
    std::shared_ptr<PassthroughSubject<int>> first = std::make_shared<PassthroughSubject<int>>();
    std::shared_ptr<PassthroughSubject<int>> second = std::make_shared<PassthroughSubject<int>>();
  };
  Sources c, z, w;
  std::vector<Pair> combined, zipped, latest;
  auto t1 = combineLatest(c.first, c.second)->subscribe(ValueCallback<Pair>([&](const Pair& p) {
    combined.push_back(p);
    if (p.first == 1) c.first->send(2);
  }));
  auto t2 = zip(z.first, z.second)->subscribe(ValueCallback<Pair>([&](const Pair& p) {
    zipped.push_back(p);
    if (p.first == 1) {
      z.first->send(2);
      z.second->send(20);
    }
  }));
  auto t3 = withLatestFrom(w.first, w.second)->subscribe(ValueCallback<Pair>([&](const Pair& p) {
    latest.push_back(p);
    if (p.first == 1) {
      w.second->send(30);
      w.first->send(2);
    }
  }));
  for (auto* sources : {&c, &z}) {
    sources->first->send(1);
    sources->second->send(10);
  }
  w.second->send(10);
  w.first->send(1);
  EXPECT_THAT(combined, ElementsAre(Pair(1, 10), Pair(2, 10)));
  EXPECT_THAT(zipped, ElementsAre(Pair(1, 10), Pair(2, 20)));
  EXPECT_THAT(latest, ElementsAre(Pair(1, 10), Pair(2, 30)));

  auto source = std::make_shared<PassthroughSubject<int>>();
  std::vector<int> limited, dropped;
  auto t4 = limitFrequency(source, 1, DispatchTimeInterval::seconds(1), [&](const int& v) {
              dropped.push_back(v);
              if (v == 2) source->send(3);
            })->subscribe(ValueCallback<int>([&](const int& v) {
    limited.push_back(v);
    if (v == 1) source->send(2);
  }));
  source->send(1);
  EXPECT_THAT(limited, ElementsAre(1));
  EXPECT_THAT(dropped, ElementsAre(2, 3));

  auto windowed = std::make_shared<PassthroughSubject<int>>();
  std::vector<int> spaced, discarded;
  auto t5 = minimumTimeWindow(
                windowed, DispatchTimeInterval::milliseconds(10), Scheduler::main(),
                [&](const int& v) {
                  if (v == 2) windowed->send(20);
                  return v == 2;
                },
                [&](const int& v) { discarded.push_back(v); })
                ->subscribe(ValueCallback<int>([&](const int& v) {
                  spaced.push_back(v);
                  if (v == 1) windowed->send(2);
                }));
  windowed->send(1);
  timeline.runTo(100);
  EXPECT_THAT(spaced, ElementsAre(1, 20));
  EXPECT_THAT(discarded, ElementsAre(2));

  auto outer = std::make_shared<PassthroughSubject<int>>();
  auto innerA = std::make_shared<PassthroughSubject<int>>();
  auto innerB = std::make_shared<PassthroughSubject<int>>();
  std::vector<int> switched;
  auto t6 = flatMapLatest(outer, [&](int v) -> ObservablePtr<int> { return v == 0 ? innerA : innerB; })
                ->subscribe(ValueCallback<int>([&](const int& v) {
                  switched.push_back(v);
                  if (v == 1) outer->send(1);  // switch away from A from inside A's delivery
                }));
  outer->send(0);
  innerA->send(1);
  innerA->send(2);
  innerB->send(3);
  EXPECT_THAT(switched, ElementsAre(1, 3));
}

}  // namespace
}  // namespace vantrel
