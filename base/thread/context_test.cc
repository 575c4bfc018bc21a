#include "base/thread/context.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "gtest/gtest.h"

namespace thread {
namespace {

class CountedProbe : public ContextCounted {
 public:
  explicit CountedProbe(bool* released) : released_(released) {}

 protected:
  void Release() override {
    *released_ = true;
    delete this;
  }

 private:
  bool* released_;
};

class TraceProbe : public ContextTraceObject {
 public:
  explicit TraceProbe(bool* destroyed) : destroyed_(destroyed) {}
  ~TraceProbe() override { *destroyed_ = true; }

 private:
  bool* destroyed_;
};

// Runs |fn| on a fresh thread, so each case starts without a context.
template <typename F>
void OnFreshThread(F fn) {
  std::thread t(fn);
  t.join();
}

TEST(ContextTest, DefaultsAreEmptyWithAnInfiniteDeadline) {
  Context c;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(c.word(i), 0u);
  EXPECT_EQ(c.status_text(), nullptr);
  EXPECT_EQ(c.trace(), nullptr);
  EXPECT_EQ(c.counted(), nullptr);
  EXPECT_EQ(c.shared(), nullptr);
  EXPECT_EQ(c.deadline(), absl::InfiniteFuture());
}

TEST(ContextTest, CopiesShareHandlesAndReleaseThemWhenDestroyed) {
  bool counted_released = false;
  bool trace_destroyed = false;
  auto* counted = new CountedProbe(&counted_released);
  auto* trace = new TraceProbe(&trace_destroyed);
  auto shared = std::make_shared<int>(5);
  {
    Context original;
    original.set_counted(counted);
    original.set_trace(trace);
    original.set_shared(shared);
    original.set_word(2, 99);
    original.set_status_text("loading model");
    original.set_deadline(absl::FromUnixSeconds(100));
    EXPECT_EQ(counted->ref_count(), 1);
    EXPECT_EQ(trace->ref_count(), 1);
    EXPECT_EQ(shared.use_count(), 2);
    {
      Context copy = original;
      Context assigned;
      assigned = copy;
      EXPECT_EQ(counted->ref_count(), 3);
      EXPECT_EQ(trace->ref_count(), 3);
      EXPECT_EQ(shared.use_count(), 4);
      EXPECT_EQ(assigned.word(2), 99u);
      EXPECT_STREQ(assigned.status_text(), "loading model");
      EXPECT_EQ(assigned.deadline(), absl::FromUnixSeconds(100));
    }
    // Back where they started.
    EXPECT_EQ(counted->ref_count(), 1);
    EXPECT_EQ(trace->ref_count(), 1);
    EXPECT_EQ(shared.use_count(), 2);
    EXPECT_FALSE(counted_released);
    EXPECT_FALSE(trace_destroyed);
  }
  EXPECT_TRUE(counted_released);
  EXPECT_TRUE(trace_destroyed);
  EXPECT_EQ(shared.use_count(), 1);
}

TEST(ContextTest, MoveTakesTheHandlesAndMoveAssignmentExchangesThem) {
  bool released = false;
  auto* counted = new CountedProbe(&released);
  auto first = std::make_shared<int>(1);
  auto second = std::make_shared<int>(2);
  Context a;
  a.set_counted(counted);
  a.set_shared(first);
  Context moved(std::move(a));
  EXPECT_EQ(a.counted(), nullptr);  // NOLINT: checking the moved-from state
  EXPECT_EQ(a.shared(), nullptr);
  EXPECT_EQ(moved.counted(), counted);
  EXPECT_EQ(counted->ref_count(), 1);

  Context b;
  b.set_shared(second);
  b = std::move(moved);
  EXPECT_EQ(b.shared(), first);
  EXPECT_EQ(moved.shared(), second);  // exchanged
  EXPECT_EQ(b.counted(), counted);
  EXPECT_EQ(moved.counted(), counted);  // copied with a reference
  EXPECT_EQ(counted->ref_count(), 2);
}

TEST(ContextTest, InstallAndRestoreSwapTheCurrentContext) {
  OnFreshThread([] {
    EXPECT_FALSE(Context::HasCurrentForTesting());
    EXPECT_EQ(Context::CurrentStatusText(), nullptr);
    // Reading the status text never creates a context.
    EXPECT_FALSE(Context::HasCurrentForTesting());

    Context work;
    work.set_status_text("decoding");
    work.set_deadline(absl::FromUnixSeconds(5));
    Context previous = Context::Install(work);
    EXPECT_TRUE(Context::HasCurrentForTesting());
    EXPECT_STREQ(Context::CurrentStatusText(), "decoding");
    EXPECT_EQ(Context::Current().deadline(), absl::FromUnixSeconds(5));
    EXPECT_EQ(previous.status_text(), nullptr);

    Context::Restore(std::move(previous));
    EXPECT_EQ(Context::CurrentStatusText(), nullptr);
    EXPECT_EQ(Context::Current().deadline(), absl::InfiniteFuture());
    EXPECT_EQ(Context::FromCurrent().status_text(), nullptr);
  });
}

TEST(ContextTest, WithContextRunsUnderTheCreatorsContextAndRestoresAfterAThrow) {
  Context creator;
  creator.set_status_text("creator");
  Context saved = Context::Install(creator);
  auto seen = std::make_shared<std::string>();
  auto task = util::functional::internal::MakeWithContext([seen] {
    *seen = Context::CurrentStatusText();
    throw std::runtime_error("stop");
  });
  Context::Restore(std::move(saved));
  ASSERT_EQ(Context::CurrentStatusText(), nullptr);

  OnFreshThread([&task] {
    Context mine;
    mine.set_status_text("worker");
    Context previous = Context::Install(mine);
    EXPECT_THROW(task(), std::runtime_error);
    EXPECT_STREQ(Context::CurrentStatusText(), "worker");
    Context::Restore(std::move(previous));
  });
  EXPECT_EQ(*seen, "creator");
}

}  // namespace
}  // namespace thread
