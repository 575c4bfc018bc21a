#include "base/thread/fiber/pthread_domain.h"

#include <sys/resource.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "absl/synchronization/notification.h"
#include "absl/time/clock.h"
#include "base/thread/fiber/default_domain.h"
#include "base/thread/fiber/ordered_scheduler.h"
#include "gtest/gtest.h"

namespace thread {
namespace {

using base::scheduling::DomainOf;
using base::scheduling::DomainWake;
using base::scheduling::Schedulable;

TEST(PthreadDomainStackTest, StackSizesAreClampedPowersOfTwo) {
  struct Case {
    int64_t requested;
    int32_t domain_default;
    int32_t expected;
  } cases[] = {
      {5000, 65536, 8192},  {8000, 65536, 8192}, {100000, 65536, 65536},
      {0, 65536, 65536},    {0, 0, 65536},       {1, 65536, 4096},
      {16384, 65536, 16384}, {0, 20000, 32768},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PthreadDomain::ThreadStackSize(c.requested, c.domain_default), c.expected)
        << c.requested << " / " << c.domain_default;
  }
}

// A domain with a root scheduler, torn down once its threads are gone.
struct TestDomain {
  explicit TestDomain(int32_t concurrency)
      : domain(new PthreadDomain("pthread-test", concurrency)), root(new OrderedScheduler(domain)) {}
  ~TestDomain() {
    while (domain->live_threads() != 0) std::this_thread::yield();
    root->Shutdown();
    delete domain;
  }
  // Starts |entry| in a new tree of one slot.
  void Start(void (*entry)(void*), void* arg) {
    auto* tree = new OrderedScheduler(root, 1);
    Schedulable* s = domain->NewSchedulable(tree, entry, arg);
    tree->Shutdown();  // ends with its schedulable
    if (Schedulable* next = DomainWake(s, 1)) DomainOf(next)->RunSchedulable(next);
  }
  PthreadDomain* domain;
  OrderedScheduler* root;
};

struct Log {
  std::mutex mu;
  std::vector<std::string> events;
  void Add(std::string e) {
    std::lock_guard<std::mutex> l(mu);
    events.push_back(std::move(e));
  }
};

TEST(PthreadDomainTest, OneSlotRunsTheSecondTreeOnlyAfterTheFirstEnds) {
  struct Work {
    Log* log;
    const char* name;
    absl::Notification done;
  };
  Log log;
  Work a{&log, "a", {}};
  Work b{&log, "b", {}};
  auto entry = +[](void* p) {
    auto* w = static_cast<Work*>(p);
    w->log->Add(std::string(w->name) + " start");
    for (int i = 0; i < 200; ++i) std::this_thread::yield();
    w->log->Add(std::string(w->name) + " end");
    w->done.Notify();
  };
  {
    TestDomain d(1);
    d.Start(entry, &a);
    d.Start(entry, &b);
    a.done.WaitForNotification();
    b.done.WaitForNotification();
  }
  EXPECT_EQ(log.events, (std::vector<std::string>{"a start", "a end", "b start", "b end"}));
}

TEST(PthreadDomainTest, TimedWaitThatTimesOutReturnsFalseAndKeepsRunning) {
  struct Work {
    bool result = true;
    int32_t count_after = -5;
    absl::Notification done;
  } work;
  auto entry = +[](void* p) {
    auto* w = static_cast<Work*>(p);
    // Nobody wakes this schedulable: the wait must time out.
    w->result = base::scheduling::DomainYield(false, absl::Now() + absl::Milliseconds(2));
    w->count_after = base::scheduling::CurrentThreadBoundSchedulable()->runnable_count.load();
    w->done.Notify();
  };
  TestDomain d(1);
  d.Start(entry, &work);
  work.done.WaitForNotification();
  EXPECT_FALSE(work.result);
  EXPECT_GE(work.count_after, 0);
}

TEST(PthreadDomainTest, DestructorWaitsForRunningThreads) {
  absl::Notification started, release;
  std::atomic<bool> entry_finished{false};
  struct Work {
    absl::Notification* started;
    absl::Notification* release;
    std::atomic<bool>* finished;
  } work{&started, &release, &entry_finished};
  bool finished_before_destroyed = false;
  auto* d = new TestDomain(1);
  d->Start(
      +[](void* p) {
        auto* w = static_cast<Work*>(p);
        w->started->Notify();
        w->release->WaitForNotification();
        *w->finished = true;
      },
      &work);
  started.WaitForNotification();
  EXPECT_EQ(d->domain->live_threads(), 1);
  std::thread destroyer([&] {
    delete d;
    finished_before_destroyed = entry_finished.load();
  });
  release.Notify();
  destroyer.join();
  EXPECT_TRUE(finished_before_destroyed);
}

TEST(DefaultDomainTest, ThreadLimitIsRaisedOnlyWhenBelowTheWantedValue) {
  struct Case {
    rlim_t soft, hard;
    std::optional<rlim_t> expected;
  } cases[] = {
      {4000, 8000, 8000},
      {4000, RLIM_INFINITY, 131072},
      {200000, RLIM_INFINITY, std::nullopt},
      {4000, 4000, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(RaisedThreadLimit(c.soft, c.hard), c.expected) << c.soft;
}

TEST(DefaultDomainTest, ConcurrencyComesFromOptionSettingOrProcessors) {
  struct Case {
    int32_t option, setting;
    int processors;
    int32_t expected;
  } cases[] = {
      {-1, -1, 8, 8}, {-1, -1, 10, 11}, {-1, -1, 20, 22},
      {4, -1, 8, 4},  {-1, 3, 8, 3},    {0, -1, 8, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultDomainConcurrency(c.option, c.setting, c.processors), c.expected);
  }
}

TEST(DefaultDomainTest, KindChoiceFollowsAvailabilityAndSwitches) {
  FiberDomainAvailability none;
  FiberDomainAvailability all{true, true, true, true};
  FiberDomainAvailability futex_only{false, true, false, false};
  FiberDomainAvailability switchto{false, true, false, true};
  EXPECT_EQ(ChooseFiberDomainKind(none, true, true, false), FiberDomainKind::kPthread);
  EXPECT_EQ(ChooseFiberDomainKind(all, false, false, false), FiberDomainKind::kUmcg);
  EXPECT_EQ(ChooseFiberDomainKind(futex_only, false, false, false), FiberDomainKind::kFutex);
  EXPECT_EQ(ChooseFiberDomainKind(futex_only, false, false, true), FiberDomainKind::kPthread);
  EXPECT_EQ(ChooseFiberDomainKind(switchto, false, false, false), FiberDomainKind::kSwitchto);
  EXPECT_EQ(ChooseFiberDomainKind(switchto, true, false, false), FiberDomainKind::kFutex);
  EXPECT_STREQ(FiberDomainKindName(FiberDomainKind::kUmcg), "futex");
}

TEST(DefaultDomainTest, LogLineNamesKindConcurrencyAndPrefix) {
  EXPECT_EQ(FiberInitLogLine(FiberDomainKind::kPthread, 8, "pthread-default"),
            "Fiber init: default domain = pthread, concurrency = 8, prefix = pthread-default");
}

TEST(DefaultDomainTest, CreatedOnceWithAPthreadDomainAndRootScheduler) {
  int before = base::scheduling::DomainCount();
  base::scheduling::Domain* domain = DefaultFiberDomain();
  EXPECT_EQ(DefaultFiberDomain(), domain);
  EXPECT_EQ(base::scheduling::DomainCount(), before + 1);
  EXPECT_NE(dynamic_cast<PthreadDomain*>(domain), nullptr);
  EXPECT_EQ(domain->name(), "pthread-default");
  EXPECT_GE(domain->concurrency(), 1);
  EXPECT_EQ(DefaultRootScheduler(), domain->root_scheduler());
  EXPECT_EQ(DefaultRootScheduler()->num_slots(), domain->concurrency());
}

}  // namespace
}  // namespace thread
