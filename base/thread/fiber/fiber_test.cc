#include "base/thread/fiber/fiber.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "absl/synchronization/notification.h"
#include "absl/time/clock.h"
#include "base/init/module_initializer.h"
#include "base/thread/context.h"
#include "base/thread/fiber/channel.h"
#include "base/thread/fiber/fiber_counters.h"
#include "base/thread/fiber/fiber_settings.h"
#include "base/thread/fiber/ordered_scheduler.h"
#include "base/thread/fiber/pthread_domain.h"
#include "base/thread/fiber/select.h"
#include "base/thread/fiber/timed_call.h"
#include "base/thread/live_thread.h"
#include "base/util/time/blocking_hooks.h"
#include "base/util/time/simulated_clock.h"
#include "gtest/gtest.h"

namespace thread {
namespace {

Fiber::Options Options(std::string name = "", Context context = Context()) {
  Fiber::Options options;
  options.name = std::move(name);
  options.context = std::move(context);
  return options;
}

Fiber::Options WithDeadline(absl::Time deadline, bool no_timer = false) {
  Context context;
  context.set_deadline(deadline);
  Fiber::Options options = Options("", std::move(context));
  options.no_deadline_timer = no_timer;
  return options;
}

Fiber::Options ChildOf(Fiber* parent) {
  Fiber::Options options;
  options.parent = parent;
  return options;
}

TEST(FiberModuleTest, ThreadExitHandlerIsRegisteredAsAModuleInitializer) {
  std::vector<std::string> names = base::InitializerRegistry::Global().Names("module");
  EXPECT_NE(std::find(names.begin(), names.end(), "fiber_thread_exit_handler"), names.end());
}

// Waits in the body until the fiber is cancelled.
void AwaitCancellation() { Select({Fiber::Current()->cancelled()->OnNotified()}); }

TEST(FiberTest, JoinReturnsAfterTheBodyRanWithTheFiberAndItsContextInstalled) {
  Context context;
  context.set_status_text("computing");
  Fiber* seen_fiber = nullptr;
  std::string seen_status;
  std::string seen_fiber_name;
  Fiber fiber(Options("worker", context), [&] {
    seen_fiber = Fiber::Current();
    seen_status = Context::CurrentStatusText();
    seen_fiber_name = std::string(CurrentFiberName());
  });
  fiber.Join();
  EXPECT_EQ(seen_fiber, &fiber);
  EXPECT_EQ(seen_status, "computing");
  EXPECT_EQ(seen_fiber_name, "worker");
  EXPECT_EQ(fiber.state(), Fiber::JOINED);
  EXPECT_EQ(Fiber::Current(), nullptr);
}

// An object whose destruction is observable, carried in a context.
struct Witness {
  explicit Witness(absl::Notification* n) : gone(n) {}
  ~Witness() { gone->Notify(); }
  absl::Notification* gone;
};

TEST(FiberTest, DetachedFiberCleansUpAfterItself) {
  absl::Notification ran, context_released;
  Context context;
  context.set_shared(std::make_shared<Witness>(&context_released));
  Fiber::StartDetached(Options("", std::move(context)), [&] { ran.Notify(); });
  ran.WaitForNotification();
  context_released.WaitForNotification();
}

TEST(FiberTest, InfinitePastDeadlineCancelsBeforeTheBodyStartsAndTheBodyStillRuns) {
  bool cancelled_at_start = false;
  bool ran = false;
  Fiber fiber(WithDeadline(absl::InfinitePast()), [&] {
    cancelled_at_start = Fiber::Current()->IsCancelled();
    ran = true;
  });
  EXPECT_TRUE(fiber.IsCancelled());
  fiber.Join();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(cancelled_at_start);
}

// Fiber deadlines run on the timer thread, driven here by a simulated clock.
class FiberDeadlineTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = TimedCall::SetClockForTesting(&clock_); }
  void TearDown() override { TimedCall::SetClockForTesting(previous_); }
  util::SimulatedClock clock_;
  util::Clock* previous_ = nullptr;
};

TEST_F(FiberDeadlineTest, DeadlineCancelsAWaitingBodyWhenItPasses) {
  absl::Time body_deadline;
  Fiber fiber(WithDeadline(clock_.TimeNow() + absl::Milliseconds(50)), [&] {
    body_deadline = Context::Current().deadline();
    AwaitCancellation();
  });
  EXPECT_EQ(fiber.deadline(), clock_.TimeNow() + absl::Milliseconds(50));
  clock_.AdvanceTime(absl::Milliseconds(49));
  EXPECT_FALSE(fiber.IsCancelled());
  clock_.AdvanceTime(absl::Milliseconds(1));
  fiber.Join();
  EXPECT_TRUE(fiber.IsCancelled());
  EXPECT_EQ(body_deadline, clock_.TimeNow());
}

TEST_F(FiberDeadlineTest, PastFiniteDeadlineCancelsAtTheTimersNextPass) {
  Fiber fiber(WithDeadline(clock_.TimeNow() - absl::Seconds(1)), [] { AwaitCancellation(); });
  fiber.Join();  // returns only once the timer cancelled it
  EXPECT_TRUE(fiber.IsCancelled());
}

TEST_F(FiberDeadlineTest, NoDeadlineTimerRecordsTheDeadlineOnly) {
  absl::Time deadline = clock_.TimeNow() + absl::Seconds(1);
  absl::Notification release;
  Fiber fiber(WithDeadline(deadline, /*no_timer=*/true), [&] { release.WaitForNotification(); });
  EXPECT_EQ(fiber.deadline(), deadline);
  clock_.AdvanceTime(absl::Seconds(2));
  EXPECT_FALSE(fiber.IsCancelled());
  release.Notify();
  fiber.Join();
}

TEST(FiberTreeTest, CancellingAParentCancelsChildrenFirst) {
  absl::Notification children_started;
  std::vector<bool> children_cancelled_when_parent_was;
  Fiber parent(Options("parent"), [&] {
    Fiber a(ChildOf(Fiber::Current()), [] { AwaitCancellation(); });
    Fiber b(ChildOf(Fiber::Current()), [] { AwaitCancellation(); });
    children_started.Notify();
    AwaitCancellation();
    children_cancelled_when_parent_was = {a.IsCancelled(), b.IsCancelled()};
    a.Join();
    b.Join();
  });
  children_started.WaitForNotification();
  parent.Cancel();
  parent.Cancel();  // a second cancel changes nothing
  parent.Join();
  EXPECT_EQ(children_cancelled_when_parent_was, (std::vector<bool>{true, true}));
}

TEST(FiberTreeTest, ChildOfACancelledParentStartsCancelledWithTheParentsDeadline) {
  absl::Time deadline = absl::Now() + absl::Hours(1);
  bool child_cancelled = false;
  absl::Time child_deadline;
  Fiber parent(WithDeadline(deadline, /*no_timer=*/true), [&] {
    Fiber::Current()->Cancel();
    Fiber child(ChildOf(Fiber::Current()), [] {});
    child_cancelled = child.IsCancelled();
    child_deadline = child.deadline();
    child.Join();
  });
  parent.Join();
  EXPECT_TRUE(child_cancelled);
  EXPECT_EQ(child_deadline, deadline);
}

TEST(FiberTreeTest, ParentIsDoneOnlyOnceItsChildrenHaveEnded) {
  absl::Notification release_child;
  Fiber parent(Options(), [&] {
    Fiber::StartDetached(ChildOf(Fiber::Current()), [&] { release_child.WaitForNotification(); });
  });
  while (parent.state() != Fiber::kFinished) std::this_thread::yield();
  EXPECT_FALSE(parent.done()->HasBeenNotified());
  release_child.Notify();
  parent.Join();
}

class FiberDeathTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(FiberDeathTest, DestroyingAnUnjoinedFiberIsFatal) {
  EXPECT_DEATH(
      {
        auto* fiber = new Fiber(Options(), [] {});
        Select({fiber->done()->OnNotified()});
        delete fiber;
      },
      "attempting to destroy an unjoined Fiber.  \\(Did you forget to Join\\(\\) on a child\\?\\)");
}

TEST_F(FiberDeathTest, JoiningItselfIsFatal) {
  EXPECT_DEATH(
      {
        Fiber* self = nullptr;
        absl::Notification known;
        Fiber fiber(Options(), [&] {
          known.WaitForNotification();
          self->Join();
        });
        self = &fiber;
        known.Notify();
        fiber.Join();
      },
      "Fiber trying to join itself!");
}

TEST_F(FiberDeathTest, JoiningAChildFromOutsideItsParentIsFatal) {
  EXPECT_DEATH(
      {
        absl::Notification made;
        absl::Notification joined;
        Fiber* child = nullptr;
        Fiber parent(Options(), [&] {
          Fiber c(ChildOf(Fiber::Current()), [] {});
          child = &c;
          made.Notify();
          joined.WaitForNotification();
          c.Join();
        });
        made.WaitForNotification();
        child->Join();
      },
      "Join\\(\\) called from non-parent fiber");
}

// Fibers on a scheduling domain of one slot: they only make progress if
// blocking hands the slot over.
class FiberOnDomainTest : public ::testing::Test {
 protected:
  FiberOnDomainTest()
      : tree_scheduler_(true),
        domain_(new PthreadDomain("pthread-fibertest", 1)),
        root_(new OrderedScheduler(domain_)) {}
  ~FiberOnDomainTest() override {
    while (domain_->live_threads() != 0) std::this_thread::yield();
    root_->Shutdown();
    delete domain_;
  }
  Fiber::Options OnDomain(std::string name) {
    Fiber::Options options = Options(std::move(name));
    options.parent_scheduler = root_;
    return options;
  }
  int64_t Count(internal::PerDomainCounters::Counter c) {
    return domain_->counters()->Get(c, Fiber::kKind);
  }

  fiber_settings::ScopedTreeScheduler tree_scheduler_;
  PthreadDomain* domain_;
  OrderedScheduler* root_;
};

TEST_F(FiberOnDomainTest, FibersExchangingOverAChannelShareOneSlot) {
  if (!base::internal::AbseilHooksReplaced()) GTEST_SKIP() << "needs the blocking hooks";
  Channel<int> ch(0);
  std::vector<int> received;
  Fiber writer(OnDomain("writer"), [&] {
    for (int i = 1; i <= 5; ++i) ch.Write(i);
    ch.Close();
  });
  Fiber reader(OnDomain("reader"), [&] {
    int v = 0;
    while (ch.Read(&v)) received.push_back(v);
  });
  writer.Join();
  reader.Join();
  EXPECT_EQ(received, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Count(internal::PerDomainCounters::kCreated), 2);
  EXPECT_EQ(Count(internal::PerDomainCounters::kFinished), 2);
  EXPECT_EQ(Count(internal::PerDomainCounters::kLive), 0);
  EXPECT_EQ(Count(internal::PerDomainCounters::kRunning), 0);
}

TEST_F(FiberOnDomainTest, BlockingRegionLendsTheSlotToAnotherFiber) {
  std::mutex mu;
  std::condition_variable cv;
  bool signalled = false;
  Fiber blocked(OnDomain("blocked"), [&] {
    base::internal::ScopedPotentiallyBlockingRegion region;
    std::unique_lock<std::mutex> l(mu);
    cv.wait(l, [&] { return signalled; });
  });
  Fiber signaller(OnDomain("signaller"), [&] {
    std::lock_guard<std::mutex> l(mu);
    signalled = true;
    cv.notify_all();
  });
  signaller.Join();
  blocked.Join();
  EXPECT_TRUE(signalled);
}

TEST_F(FiberOnDomainTest, EveryTreeSchedulerIsFreedOnceItsFibersAreDone) {
  Fiber parent(OnDomain("parent"), [&] {
    Fiber::Options child = ChildOf(Fiber::Current());
    child.parent_scheduler = root_;
    Fiber a(child, [] {});
    a.Join();
  });
  parent.Join();
  while (domain_->live_threads() != 0) std::this_thread::yield();
  // Only the test's own reference on the root is left.
  EXPECT_EQ(root_->ref_count(), 1);
  EXPECT_EQ(root_->free_slots(), 1);
}

TEST_F(FiberOnDomainTest, CancellingTwiceCountsOnce) {
  Fiber fiber(OnDomain("cancelled"), [] { AwaitCancellation(); });
  fiber.Cancel();
  fiber.Cancel();
  fiber.Join();
  EXPECT_EQ(Count(internal::PerDomainCounters::kCancelled), 1);
}

}  // namespace
}  // namespace thread
