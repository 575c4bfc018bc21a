#include "base/util/time/blocking_hooks.h"

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "absl/base/internal/thread_identity.h"
#include "absl/synchronization/internal/create_thread_identity.h"
#include "absl/synchronization/mutex.h"
#include "absl/time/clock.h"
#include "base/util/time/scheduling_state.h"
#include "gtest/gtest.h"

namespace base::internal {
namespace {

using absl::synchronization_internal::KernelTimeout;
using scheduling::Schedulable;

// A scripted nanosleep: fails with the queued errnos first, then succeeds.
struct FakeNanosleep {
  static inline std::vector<int> failures;
  static inline std::vector<int64_t> requested_seconds;
  static inline int calls = 0;
  static int Call(const timespec* request, timespec* remainder) {
    ++calls;
    requested_seconds.push_back(request->tv_sec);
    if (!failures.empty()) {
      errno = failures.front();
      failures.erase(failures.begin());
      return -1;
    }
    return 0;
  }
  static void Reset(std::vector<int> f) {
    failures = std::move(f);
    requested_seconds.clear();
    calls = 0;
  }
};

std::vector<std::string> g_reports;
void RecordReport(int count, const char* reason) {
  g_reports.push_back(std::to_string(count) + " " + reason);
}

// Downcalls that only record what the hooks asked for.
struct Recorder {
  static inline std::vector<std::string> calls;
  static inline bool yield_result = true;
  static void StartPbr(Schedulable*) { calls.push_back("start_pbr"); }
  static void EndPbr(Schedulable*) { calls.push_back("end_pbr"); }
  static bool Yield(bool keep_runnable, absl::Time deadline) {
    calls.push_back(std::string("yield ") + (keep_runnable ? "keep" : "block") +
                    (deadline == absl::InfiniteFuture() ? " forever" : " timed"));
    return yield_result;
  }
  static void Wake(Schedulable*) { calls.push_back("wake"); }
};
const scheduling::SchedulingDowncalls kRecorder = {&Recorder::StartPbr, &Recorder::EndPbr,
                                                   &Recorder::Yield, &Recorder::Wake};

// Binds the test thread to a stand-in schedulable with recording downcalls.
class BoundThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::calls.clear();
    Recorder::yield_result = true;
    previous_ = scheduling::InstallSchedulingDowncalls(&kRecorder);
    scheduling::BindCurrentThread(fake());
  }
  void TearDown() override {
    scheduling::BindCurrentThread(nullptr);
    scheduling::InstallSchedulingDowncalls(previous_);
  }
  Schedulable* fake() { return reinterpret_cast<Schedulable*>(&storage_); }

  alignas(64) char storage_[64] = {};
  const scheduling::SchedulingDowncalls* previous_ = nullptr;
};

TEST(SleepTest, NonPositiveDurationsNeverCallNanosleep) {
  for (absl::Duration d : {absl::ZeroDuration(), -absl::Seconds(1), -absl::InfiniteDuration()}) {
    FakeNanosleep::Reset({});
    SleepForWith(d, &FakeNanosleep::Call, &RecordReport);
    EXPECT_EQ(FakeNanosleep::calls, 0) << d;
  }
}

TEST(SleepTest, InterruptsNeverShortenTheSleepAndAreReportedAtThresholds) {
  struct Case {
    int interrupts;
    std::vector<std::string> reports;
  } cases[] = {
      {99, {}},
      {150, {"100 interrupts"}},
      {1000, {"100 interrupts", "1000 interrupts"}},
  };
  for (const Case& c : cases) {
    FakeNanosleep::Reset(std::vector<int>(c.interrupts, EINTR));
    g_reports.clear();
    SleepCounts counts = SleepForWith(absl::Seconds(2), &FakeNanosleep::Call, &RecordReport);
    EXPECT_EQ(counts.interrupts, c.interrupts);
    EXPECT_EQ(FakeNanosleep::calls, c.interrupts + 1) << "resumed after every interrupt";
    EXPECT_EQ(g_reports, c.reports);
  }
}

TEST(SleepTest, OtherErrorsEndTheSleepEarly) {
  FakeNanosleep::Reset({EINVAL, EINTR});
  g_reports.clear();
  SleepCounts counts = SleepForWith(absl::Seconds(2), &FakeNanosleep::Call, &RecordReport);
  EXPECT_EQ(counts.errors, 1);
  EXPECT_EQ(counts.interrupts, 0);
  EXPECT_EQ(FakeNanosleep::calls, 1);
}

TEST(SleepTest, InfiniteDurationSleepsTheLargestFiniteChunk) {
  timespec ts = SleepChunk(absl::InfiniteDuration());
  EXPECT_EQ(ts.tv_sec, std::numeric_limits<int64_t>::max());
  EXPECT_EQ(ts.tv_nsec, 0);
  ts = SleepChunk(absl::Milliseconds(1500));
  EXPECT_EQ(ts.tv_sec, 1);
  EXPECT_EQ(ts.tv_nsec, 500'000'000);
}

TEST(SleepTest, CountsTheThreadAsBlockedWhileSleeping) {
  std::atomic<int> blocked{0};
  absl::synchronization_internal::GetOrCreateCurrentThreadIdentity()->blocked_count_ptr = &blocked;
  static std::atomic<int>* observed = nullptr;
  static int seen = -1;
  observed = &blocked;
  SleepForWith(absl::Seconds(1),
               +[](const timespec*, timespec*) {
                 seen = observed->load();
                 return 0;
               },
               &RecordReport);
  absl::synchronization_internal::GetOrCreateCurrentThreadIdentity()->blocked_count_ptr = nullptr;
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(blocked.load(), 0);
}

TEST_F(BoundThreadTest, OnlySleepsOfAtLeastFiveMicrosecondsAreBlockingRegions) {
  struct Case {
    absl::Duration d;
    bool region;
  } cases[] = {
      {absl::Microseconds(4), false},
      {absl::Nanoseconds(4999), false},
      {absl::Microseconds(5), true},
      {absl::Seconds(3), true},
  };
  for (const Case& c : cases) {
    Recorder::calls.clear();
    FakeNanosleep::Reset({});
    SleepForWith(c.d, &FakeNanosleep::Call, &RecordReport);
    std::vector<std::string> expected;
    if (c.region) expected = {"start_pbr", "end_pbr"};
    EXPECT_EQ(Recorder::calls, expected) << c.d;
  }
}

TEST_F(BoundThreadTest, NestedRegionsTellTheDomainOnlyAtTheOutermostEnterAndLeave) {
  {
    ScopedPotentiallyBlockingRegion outer;
    ScopedPotentiallyBlockingRegion inner;
    EXPECT_EQ(Recorder::calls, std::vector<std::string>{"start_pbr"});
  }
  EXPECT_EQ(Recorder::calls, (std::vector<std::string>{"start_pbr", "end_pbr"}));
  EXPECT_EQ(scheduling::CurrentThreadSchedulingState().pbr_depth, 0);
}

TEST_F(BoundThreadTest, RegionsInsideTheSchedulingLayerStayOutOfTheDomain) {
  auto& state = scheduling::CurrentThreadSchedulingState();
  state.rescheduling_disabled_depth = 1;
  EnterPotentiallyBlockingRegion();
  EXPECT_EQ(state.rescheduling_disabled_depth, 2);
  LeavePotentiallyBlockingRegion();
  EXPECT_EQ(state.rescheduling_disabled_depth, 1);
  MutexYield();
  state.rescheduling_disabled_depth = 0;
  EXPECT_TRUE(Recorder::calls.empty());
}

TEST_F(BoundThreadTest, LeavingKeepsErrno) {
  EnterPotentiallyBlockingRegion();
  errno = ENOENT;
  LeavePotentiallyBlockingRegion();
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(BoundThreadTest, WaitYieldsTheSlotAndPostWakesTheSchedulable) {
  Recorder::yield_result = false;
  EXPECT_FALSE(PerThreadSemWait(KernelTimeout(absl::Now() + absl::Seconds(1))));
  Recorder::yield_result = true;
  EXPECT_TRUE(PerThreadSemWait(KernelTimeout::Never()));
  PerThreadSemPost(absl::synchronization_internal::GetOrCreateCurrentThreadIdentity());
  MutexYield();
  EXPECT_EQ(Recorder::calls, (std::vector<std::string>{"yield block timed", "yield block forever",
                                                       "wake", "yield keep forever"}));
}

TEST_F(BoundThreadTest, AbseilWaitsAndSleepsReachTheHooks) {
  if (!AbseilHooksReplaced()) GTEST_SKIP() << "Abseil's own hooks are in use";
  absl::Mutex mu;
  absl::CondVar cv;
  Recorder::yield_result = false;  // the wait times out
  {
    absl::MutexLock l(&mu);
    EXPECT_TRUE(cv.WaitWithTimeout(&mu, absl::Milliseconds(1)));
  }
  absl::SleepFor(absl::Microseconds(10));
  ASSERT_GE(Recorder::calls.size(), 3u);
  EXPECT_EQ(Recorder::calls[0], "yield block timed");
  EXPECT_EQ(Recorder::calls[Recorder::calls.size() - 2], "start_pbr");
  EXPECT_EQ(Recorder::calls.back(), "end_pbr");
}

TEST(UnboundThreadTest, PostBeforeWaitLetsTheWaitReturnAtOnce) {
  auto* identity = absl::synchronization_internal::GetOrCreateCurrentThreadIdentity();
  PerThreadSemPost(identity);
  EXPECT_TRUE(PerThreadSemWait(KernelTimeout(absl::Now() + absl::Seconds(30))));
  EXPECT_FALSE(PerThreadSemWait(KernelTimeout(absl::Now())));
  EXPECT_EQ(identity->wait_start.load(), 0);
}

TEST(UnboundThreadTest, PostWakesAThreadBlockedInWait) {
  std::atomic<absl::base_internal::ThreadIdentity*> identity{nullptr};
  bool woken = false;
  std::thread waiter([&] {
    identity = absl::synchronization_internal::GetOrCreateCurrentThreadIdentity();
    woken = PerThreadSemWait(KernelTimeout::Never());
  });
  while (identity.load() == nullptr) std::this_thread::yield();
  PerThreadSemPost(identity.load());
  waiter.join();
  EXPECT_TRUE(woken);
}

TEST(UnboundThreadTest, ContendedAbseilMutexStillWorks) {
  absl::Mutex mu;
  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        absl::MutexLock l(&mu);
        ++counter;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 8000);
}

}  // namespace
}  // namespace base::internal
