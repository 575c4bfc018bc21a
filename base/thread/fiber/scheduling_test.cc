#include "base/thread/fiber/scheduling.h"

#include <string>
#include <vector>

#include "absl/synchronization/internal/create_thread_identity.h"
#include "base/thread/fiber/ordered_scheduler.h"
#include "base/util/time/scheduling_state.h"
#include "gtest/gtest.h"

namespace base::scheduling {
namespace {

using thread::OrderedScheduler;

// A domain without threads: it records what the scheduling layer asks of it.
class RecordingDomain : public Domain {
 public:
  RecordingDomain(int32_t concurrency) : Domain("test", concurrency) {}
  Schedulable* NewSchedulable(Scheduler* scheduler, EntryFunction entry, void* argument) override {
    Schedulable* s = scheduler->NewSchedulable(kLeafKind);
    s->entry = entry;
    s->argument = argument;
    return s;
  }
  void RunSchedulable(Schedulable* s) override { log.push_back("run " + Name(s)); }
  bool Wait(Schedulable* s, absl::Time) override {
    log.push_back("wait " + Name(s));
    return true;
  }
  bool SwitchTo(Schedulable* from, Schedulable* to, absl::Time) override {
    log.push_back("switch " + Name(from) + "->" + Name(to));
    return true;
  }
  static std::string Name(Schedulable* s) {
    return s->argument != nullptr ? static_cast<const char*>(s->argument) : "?";
  }
  std::vector<std::string> log;
};

void NoEntry(void*) {}

// A tree of one root and child schedulers on a recording domain.
class SchedulingTest : public ::testing::Test {
 protected:
  void SetUp() override { absl::synchronization_internal::GetOrCreateCurrentThreadIdentity(); }
  void TearDown() override {
    // Leaves still on a slot finish, handing their slots on until all are
    // free again.
    for (Schedulable* leaf : leaves_) {
      for (Schedulable* s = leaf->managing_slot != nullptr ? leaf : nullptr; s != nullptr;) {
        s = Finish(s);
      }
    }
    for (Schedulable* leaf : leaves_) leaf->scheduler->ReleaseSchedulable(leaf);
    for (Scheduler* child : children_) child->Shutdown();
    if (root_ != nullptr) root_->Shutdown();
  }

  void MakeRoot(int32_t concurrency) {
    domain_ = std::make_unique<RecordingDomain>(concurrency);
    root_ = new OrderedScheduler(domain_.get());
  }
  OrderedScheduler* Child(int32_t slots) {
    auto* child = new OrderedScheduler(root_, slots);
    children_.push_back(child);
    return child;
  }
  Schedulable* Leaf(Scheduler* scheduler, const char* name) {
    Schedulable* s = domain_->NewSchedulable(scheduler, &NoEntry, const_cast<char*>(name));
    leaves_.push_back(s);
    return s;
  }
  // What a domain thread does when its schedulable's entry returns.
  Schedulable* Finish(Schedulable* s) {
    s->AddToRunnableCount(kStartPbrDelta);
    return DomainReschedule(s, false);
  }
  static std::vector<std::string> Names(const std::vector<Schedulable*>& queue) {
    std::vector<std::string> out;
    for (Schedulable* s : queue) out.push_back(RecordingDomain::Name(s));
    return out;
  }

  std::unique_ptr<RecordingDomain> domain_;
  OrderedScheduler* root_ = nullptr;
  std::vector<OrderedScheduler*> children_;
  std::vector<Schedulable*> leaves_;
};

TEST_F(SchedulingTest, ChildQueuesArrivalsLastInFirstOutAndYieldersAtTheTail) {
  MakeRoot(1);
  OrderedScheduler* child = Child(1);
  Schedulable* a = Leaf(child, "a");
  Schedulable* b = Leaf(child, "b");
  Schedulable* c = Leaf(child, "c");
  EXPECT_EQ(DomainWake(a, 1), a);
  EXPECT_EQ(DomainWake(b, 1), nullptr);
  EXPECT_EQ(DomainWake(c, 1), nullptr);
  EXPECT_EQ(Names(child->QueueForTesting()), (std::vector<std::string>{"c", "b"}));
  // A yield that stays runnable goes behind the queued ones.
  EXPECT_EQ(DomainReschedule(a, /*keep_runnable=*/true), c);
  EXPECT_EQ(Names(child->QueueForTesting()), (std::vector<std::string>{"b", "a"}));
  EXPECT_NE(c->managing_slot, nullptr);
  EXPECT_EQ(a->managing_slot, nullptr);
  Schedulable* next = Finish(c);
  EXPECT_EQ(next, b);
  EXPECT_EQ(Finish(b), a);
  EXPECT_EQ(Finish(a), nullptr);
  EXPECT_EQ(child->active(), 0);
  EXPECT_EQ(child->runnable(), 0);
  EXPECT_EQ(root_->free_slots(), 1);
}

TEST_F(SchedulingTest, RootQueuesChildSlotsFirstInFirstOut) {
  MakeRoot(1);
  Schedulable* a = Leaf(Child(1), "a");
  Schedulable* b = Leaf(Child(1), "b");
  Schedulable* c = Leaf(Child(1), "c");
  EXPECT_EQ(DomainWake(a, 1), a);
  EXPECT_EQ(DomainWake(b, 1), nullptr);
  EXPECT_EQ(DomainWake(c, 1), nullptr);
  EXPECT_EQ(root_->QueueForTesting().size(), 2u);
  // a's slot climbs back to the root and goes to the first queued tree.
  EXPECT_EQ(Finish(a), b);
  EXPECT_EQ(Finish(b), c);
  EXPECT_EQ(Finish(c), nullptr);
  EXPECT_EQ(root_->active(), 0);
  EXPECT_EQ(root_->free_slots(), 1);
}

TEST_F(SchedulingTest, WithOneSlotTheSecondRunnableWaitsForTheFirstToBlock) {
  MakeRoot(2);
  OrderedScheduler* child = Child(1);
  Schedulable* a = Leaf(child, "a");
  Schedulable* b = Leaf(child, "b");
  EXPECT_EQ(DomainWake(a, 1), a);
  EXPECT_EQ(DomainWake(b, 1), nullptr);
  // a blocks (not kept runnable): b takes the slot.
  EXPECT_EQ(DomainReschedule(a, false), b);
  EXPECT_EQ(a->runnable_count.load(), -1);
  // a's wake-up queues it; it runs when b finishes.
  EXPECT_EQ(DomainWake(a, 1), nullptr);
  EXPECT_EQ(Finish(b), a);
}

TEST_F(SchedulingTest, WakingARunnableSchedulableOnlyAddsToItsCount) {
  MakeRoot(1);
  OrderedScheduler* child = Child(1);
  Schedulable* a = Leaf(child, "a");
  EXPECT_EQ(DomainWake(a, 1), a);
  EXPECT_EQ(DomainWake(a, 1), nullptr);
  EXPECT_EQ(a->runnable_count.load(), 1);
  EXPECT_TRUE(child->QueueForTesting().empty());
  // The pending wake-up keeps it on its slot when it next blocks.
  EXPECT_EQ(DomainReschedule(a, false), a);
  EXPECT_EQ(a->runnable_count.load(), 0);
}

TEST_F(SchedulingTest, BlockingRegionWithoutContentionEndsRunnableOnItsSlot) {
  MakeRoot(1);
  OrderedScheduler* child = Child(1);
  Schedulable* a = Leaf(child, "a");
  ASSERT_EQ(DomainWake(a, 1), a);
  domain_->DomainStartPBR(a);
  EXPECT_LT(a->runnable_count.load(), kSynchronizeBlockMinCount);
  EXPECT_EQ(a->managing_slot, nullptr);
  EXPECT_EQ(root_->free_slots(), 1);
  domain_->EndPBR(a);
  EXPECT_EQ(a->runnable_count.load(), 0);
  EXPECT_NE(a->managing_slot, nullptr);
  EXPECT_TRUE(child->QueueForTesting().empty());
  EXPECT_TRUE(domain_->log.empty());
  EXPECT_EQ(CurrentThreadSchedulingState().rescheduling_disabled_depth, 0);
}

TEST_F(SchedulingTest, BlockingRegionLendsTheSlotAndWaitsForItBack) {
  MakeRoot(1);
  OrderedScheduler* child = Child(1);
  Schedulable* a = Leaf(child, "a");
  Schedulable* b = Leaf(child, "b");
  ASSERT_EQ(DomainWake(a, 1), a);
  ASSERT_EQ(DomainWake(b, 1), nullptr);
  domain_->DomainStartPBR(a);
  domain_->EndPBR(a);
  EXPECT_EQ(domain_->log, (std::vector<std::string>{"run b", "wait a"}));
  EXPECT_EQ(Names(child->QueueForTesting()), std::vector<std::string>{"a"});
  EXPECT_EQ(Finish(b), a);
}

TEST_F(SchedulingTest, DeferredActionsRunAtTheEndOfTheOperationLastInFirstOut) {
  static std::vector<std::string> events;
  events.clear();
  struct DeferringScheduler : OrderedScheduler {
    using OrderedScheduler::OrderedScheduler;
    Schedulable* PickNext(Schedulable* slot, Schedulable* prev, bool requeue) override {
      RunOrDefer(+[](void*) { events.push_back("first"); }, nullptr);
      RunOrDefer(+[](void*) { events.push_back("second"); }, nullptr);
      events.push_back("pick");
      return OrderedScheduler::PickNext(slot, prev, requeue);
    }
  };
  MakeRoot(1);
  auto* child = new DeferringScheduler(root_, 1);
  children_.push_back(child);
  Schedulable* a = Leaf(child, "a");
  ASSERT_EQ(DomainWake(a, 1), a);
  events.clear();
  DomainReschedule(a, true);
  EXPECT_EQ(events, (std::vector<std::string>{"pick", "second", "first"}));
  // Outside an operation an action runs at once.
  RunOrDefer(+[](void*) { events.push_back("now"); }, nullptr);
  EXPECT_EQ(events.back(), "now");
}

TEST_F(SchedulingTest, SchedulerDroppedInsideAnOperationIsDestroyedWhenItEnds) {
  static bool destroyed = false;
  static bool destroyed_during_pick = true;
  destroyed = false;
  struct Doomed : OrderedScheduler {
    using OrderedScheduler::OrderedScheduler;
    ~Doomed() override { destroyed = true; }
  };
  struct Dropping : OrderedScheduler {
    using OrderedScheduler::OrderedScheduler;
    Scheduler* victim = nullptr;
    Schedulable* PickNext(Schedulable* slot, Schedulable* prev, bool requeue) override {
      if (victim != nullptr) {
        victim->Shutdown();  // its last reference
        destroyed_during_pick = destroyed;
        victim = nullptr;
      }
      return OrderedScheduler::PickNext(slot, prev, requeue);
    }
  };
  MakeRoot(2);
  auto* dropping = new Dropping(root_, 1);
  children_.push_back(dropping);
  dropping->victim = new Doomed(root_, 1);
  Schedulable* a = Leaf(dropping, "a");
  ASSERT_EQ(DomainWake(a, 1), a);
  DomainReschedule(a, true);
  EXPECT_FALSE(destroyed_during_pick);
  EXPECT_TRUE(destroyed);
}

TEST_F(SchedulingTest, ChildMayHaveAsManySlotsAsItsParent) {
  MakeRoot(2);
  OrderedScheduler* child = Child(2);
  EXPECT_EQ(child->num_slots(), 2);
  EXPECT_EQ(child->depth(), 1);
  EXPECT_EQ(root_->free_slots(), 2);
}

class SchedulingDeathTest : public SchedulingTest {
 protected:
  void SetUp() override {
    SchedulingTest::SetUp();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

TEST_F(SchedulingDeathTest, ChildWithMoreSlotsThanItsParentIsFatal) {
  MakeRoot(2);
  EXPECT_DEATH(new OrderedScheduler(root_, 3), "parent->num_slots\\(\\) >= num_slots_");
}

TEST_F(SchedulingDeathTest, SecondRootSchedulerIsFatal) {
  MakeRoot(1);
  EXPECT_DEATH(new OrderedScheduler(domain_.get()), "domain already has a root scheduler");
}

TEST_F(SchedulingDeathTest, LeavingARegionThatWasNeverEnteredIsFatal) {
  MakeRoot(1);
  Schedulable* a = Leaf(Child(1), "a");
  ASSERT_EQ(DomainWake(a, 1), a);
  EXPECT_DEATH(domain_->EndPBR(a), "unmatched DomainObservedWakeup\\(\\)");
}

TEST_F(SchedulingDeathTest, ReschedulingWithoutASlotIsFatal) {
  MakeRoot(1);
  Schedulable* a = Leaf(Child(1), "a");
  EXPECT_DEATH(DomainReschedule(a, false), "Attempt to reschedule without a slot");
}

}  // namespace
}  // namespace base::scheduling
