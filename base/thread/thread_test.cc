#include "base/thread/thread.h"

#include <errno.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <latch>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/thread/context.h"
#include "base/thread/live_thread.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"

namespace thread {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

const size_t kPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));

size_t Pages(size_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }

// What a thread sees of itself while it runs.
struct Observed {
  std::string live_name;
  std::string os_name;
  int nice_before = 0;
  int nice_after = 0;
};

class ObservingThread : public Thread {
 public:
  ObservingThread(const ThreadOptions& options, std::string_view prefix, Observed* out)
      : Thread(options, prefix), out_(out) {}

 protected:
  void Run() override {
    LiveThread* self = LiveThread::Current();
    out_->live_name = self == nullptr ? "" : self->name();
    char name[64] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    out_->os_name = name;
    out_->nice_after = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  }

 private:
  Observed* out_;
};

TEST(ThreadNamePrefixTest, AcceptsLettersDigitsDashAndUnderscoreNotLeadingDigits) {
  struct Case {
    const char* prefix;
    bool valid;
  };
  for (const Case& c : std::vector<Case>{{"", true},
                                         {"worker", true},
                                         {"Fiber-pool_2", true},
                                         {"_x", true},
                                         {"2fast", false},
                                         {"has space", false},
                                         {"slash/", false},
                                         {"dot.", false}}) {
    EXPECT_EQ(IsValidThreadNamePrefix(c.prefix), c.valid) << c.prefix;
  }
}

TEST(ThreadStartSettingsTest, AppliesDefaultsMinimumsAndPageRounding) {
  struct Case {
    int64_t stack;
    int64_t guard;
    size_t stack_bytes;
    size_t guard_bytes;
  };
  for (const Case& c : std::vector<Case>{
           {0, 0, Pages(1998848), 1 << 20},
           {1, 1, Pages(16384), kPage},
           {100000, 5000, Pages(100000), Pages(5000)},
           {65536, 0, 65536, 1 << 20},
       }) {
    ThreadOptions options;
    options.set_stack_size(c.stack).set_guard_size(c.guard);
    internal::ThreadStartSettings s = internal::ComputeThreadStartSettings(options);
    EXPECT_EQ(s.stack_bytes, c.stack_bytes) << c.stack;
    EXPECT_EQ(s.guard_bytes, c.guard_bytes) << c.guard;
    EXPECT_FALSE(s.real_time);
  }
  ThreadOptions rt;
  rt.set_scheduling_class(ThreadOptions::kRealTimeFifoScheduling);
  internal::ThreadStartSettings s = internal::ComputeThreadStartSettings(rt);
  EXPECT_TRUE(s.real_time);
  EXPECT_EQ(s.priority, sched_get_priority_max(SCHED_FIFO) - 1);
  rt.set_priority(7);
  EXPECT_EQ(internal::ComputeThreadStartSettings(rt).priority, 7);
}

TEST(ThreadTest, RunsRegisteredUnderItsNameAndTheOsKeepsFifteenCharacters) {
  Observed seen;
  ThreadOptions options;
  options.set_joinable(true);
  ObservingThread t(options, "averyveryverylongprefix", &seen);
  t.Start();
  t.Join();
  EXPECT_THAT(seen.live_name, StartsWith("averyveryverylongprefix/"));
  EXPECT_EQ(seen.os_name, seen.live_name.substr(0, 15));
  EXPECT_EQ(seen.os_name, "averyveryverylo");
}

TEST(ThreadTest, EmptyPrefixIsListedAsUnnamed) {
  Observed seen;
  ObservingThread t(ThreadOptions().set_joinable(true), "", &seen);
  t.Start();
  t.Join();
  EXPECT_THAT(seen.live_name, StartsWith("unnamed/"));
}

TEST(ThreadTest, InvalidPrefixGivenToTheConstructorIsLoggedAndStillStarts) {
  Observed seen;
  testing::internal::CaptureStderr();
  ObservingThread t(ThreadOptions().set_joinable(true), "9lives", &seen);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_THAT(log, HasSubstr("Thread name prefix \"9lives\" contains a disallowed character: names may "
                             "contain only A-Z, a-z, 0-9, - and _ and may not start with a digit."));
  t.Start();
  t.Join();
  EXPECT_THAT(seen.live_name, StartsWith("9lives/"));
}

TEST(ThreadTest, NiceLevelIsAppliedByTheNewThread) {
  Observed seen;
  const int before = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  ObservingThread t(ThreadOptions().set_joinable(true).set_nice_level(1), "nice", &seen);
  testing::internal::CaptureStderr();
  t.Start();
  t.Join();
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("Changed the nice priority level by 1"));
  EXPECT_EQ(seen.nice_after, std::min(before + 1, 19));
}

TEST(ThreadTest, UnjoinedJoinableThreadLogsTheLeakOnce) {
  Observed seen;
  auto t = std::make_unique<ObservingThread>(ThreadOptions().set_joinable(true), "leaky", &seen);
  t->Start();
  // Join behind the object's back, so it is gone before the object is.
  ASSERT_EQ(pthread_join(t->tid(), nullptr), 0);
  testing::internal::CaptureStderr();
  t.reset();
  const std::string log = testing::internal::GetCapturedStderr();
  const std::string message =
      "Joinable thread was not joined.  This will likely leak resources associated with the thread.";
  ASSERT_THAT(log, HasSubstr(message));
  EXPECT_EQ(log.find(message), log.rfind(message));
}

TEST(ThreadTest, CallableThreadRunsAMoveOnlyCallable) {
  auto value = std::make_unique<int>(41);
  int result = 0;
  CallableThread t(ThreadOptions().set_joinable(true), "callable",
                   [v = std::move(value), &result] { result = *v + 1; });
  t.Start();
  t.Join();
  EXPECT_EQ(result, 42);
}

// Observes, at thread exit, the context left after the detached body ran.
struct ExitObserver {
  std::string* out;
  std::latch* done;
  ~ExitObserver() {
    const char* text = Context::CurrentStatusText();
    *out = text == nullptr ? "<none>" : text;
    done->count_down();
  }
};

TEST(ThreadTest, DetachedThreadRunsUnderItsCreatorsContextThenRestoresTheDefault) {
  Context mine;
  mine.set_status_text("serving request 7");
  mine.set_deadline(absl::FromUnixSeconds(1234));
  Context previous = Context::Install(mine);

  std::string during, after, live_name;
  absl::Time deadline;
  std::latch done{1};
  StartDetachedThread("detached", [&] {
    during = Context::CurrentStatusText();
    deadline = Context::Current().deadline();
    live_name = LiveThread::Current()->name();
    thread_local ExitObserver observer{&after, &done};
    (void)observer;
  });
  Context::Restore(std::move(previous));
  done.wait();
  EXPECT_EQ(during, "serving request 7");
  EXPECT_EQ(deadline, absl::FromUnixSeconds(1234));
  EXPECT_EQ(after, "<none>");
  EXPECT_THAT(live_name, StartsWith("detached/"));
}

std::atomic<int> exit_hook_calls{0};
thread_local bool exiting_through_pthread_exit = false;

TEST(ThreadTest, ExitHooksRunOnlyWhenTheThreadLeavesThroughPthreadExit) {
  static std::once_flag once;
  std::call_once(once, [] {
    AddThreadExitHook([] {
      if (exiting_through_pthread_exit) exit_hook_calls.fetch_add(1);
    });
    // A hook may register another without deadlocking.
    AddThreadExitHook([] {});
  });
  const int before = exit_hook_calls.load();

  CallableThread normal(ThreadOptions().set_joinable(true), "normal", [] {});
  normal.Start();
  normal.Join();
  EXPECT_EQ(exit_hook_calls.load(), before);

  testing::internal::CaptureStderr();
  CallableThread exiting(ThreadOptions().set_joinable(true), "exiting", [] {
    exiting_through_pthread_exit = true;
    pthread_exit(nullptr);
  });
  exiting.Start();
  exiting.Join();
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(exit_hook_calls.load(), before + 1);
  EXPECT_THAT(log, HasSubstr("--- Thread "));
  EXPECT_THAT(log, HasSubstr("(name: exiting/"));
}

TEST(ThreadTest, HelperThreadRunsItsFunction) {
  std::latch ran{1};
  StartHelperThread([](void* arg) { static_cast<std::latch*>(arg)->count_down(); }, &ran);
  ran.wait();
}

// Scripted thread creation for the retry paths.
struct CreationScript {
  std::vector<int> results;  // returned in order, then real creation
  size_t next = 0;
  std::vector<int> policies;
  std::vector<absl::Duration> sleeps;
};
CreationScript* script = nullptr;

int ScriptedCreate(pthread_t* tid, const pthread_attr_t* attr, void* (*body)(void*), void* arg) {
  int policy = -1;
  pthread_attr_getschedpolicy(attr, &policy);
  script->policies.push_back(policy);
  if (script->next < script->results.size()) return script->results[script->next++];
  return pthread_create(tid, attr, body, arg);
}
void RecordSleep(absl::Duration d) { script->sleeps.push_back(d); }
bool NotSuperuser() { return false; }

class ThreadCreationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script = &script_;
    internal::SetThreadCreationHooksForTesting(&ScriptedCreate, &RecordSleep, &NotSuperuser);
  }
  void TearDown() override {
    internal::SetThreadCreationHooksForTesting(nullptr, nullptr, nullptr);
    script = nullptr;
  }
  CreationScript script_;
};

TEST_F(ThreadCreationTest, EagainIsRetriedAtOnceThenWithLinearBackOff) {
  script_.results = {EAGAIN, EAGAIN, EAGAIN, EAGAIN};
  testing::internal::CaptureStderr();
  CallableThread t(ThreadOptions().set_joinable(true), "retry", [] {});
  t.Start();
  t.Join();
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              HasSubstr("pthread_create returned EAGAIN, trying again."));
  EXPECT_EQ(script_.policies.size(), 5u);
  EXPECT_EQ(script_.sleeps, (std::vector<absl::Duration>{absl::Milliseconds(100), absl::Milliseconds(1100),
                                                          absl::Milliseconds(2100)}));
}

TEST_F(ThreadCreationTest, RefusedRealTimeSchedulingFallsBackToNormal) {
  script_.results = {EPERM};
  testing::internal::CaptureStderr();
  CallableThread t(ThreadOptions().set_joinable(true).set_scheduling_class(
                       ThreadOptions::kRealTimeFifoScheduling),
                   "realtime", [] {});
  t.Start();
  t.Join();
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              HasSubstr("###### Warning: not running as root -- can't use high-priority threads"));
  EXPECT_EQ(script_.policies, (std::vector<int>{SCHED_FIFO, SCHED_OTHER}));
}

TEST_F(ThreadCreationTest, TwentyFailedRetriesAreFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        script_.results.assign(100, EAGAIN);
        CallableThread t(ThreadOptions(), "doomed", [] {});
        t.Start();
      },
      "pthread_create failed due to being unable to allocate resources");
}

TEST_F(ThreadCreationTest, TheTwentyFirstAttemptMayStillSucceed) {
  script_.results.assign(20, EAGAIN);
  testing::internal::CaptureStderr();
  CallableThread t(ThreadOptions().set_joinable(true), "lucky", [] {});
  t.Start();
  t.Join();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(script_.policies.size(), 21u);
  ASSERT_EQ(script_.sleeps.size(), 19u);
  EXPECT_EQ(script_.sleeps.back(), absl::Milliseconds(18100));
}

TEST(ThreadDeathTest, MisuseIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        CallableThread t(ThreadOptions().set_joinable(true), "twice", [] {});
        t.Start();
        t.Start();
      },
      "Thread is not restartable! Do not call Start\\(\\) more than once.");
  EXPECT_DEATH(
      {
        CallableThread t(ThreadOptions().set_joinable(true), "late", [] {});
        t.Start();
        t.SetNamePrefix("later");
      },
      "Only call SetNamePrefix\\(\\) \\*before\\* Start!");
  EXPECT_DEATH(
      {
        CallableThread t(ThreadOptions(), "ok", [] {});
        t.SetNamePrefix("1bad");
      },
      "Thread name prefix \"1bad\" contains a disallowed character.");
  EXPECT_DEATH(
      {
        CallableThread t(ThreadOptions(), "detached", [] {});
        t.Start();
        t.Join();
      },
      "options_.joinable\\(\\)");
  EXPECT_DEATH(
      {
        CallableThread t(ThreadOptions().set_joinable(true), "idle", [] {});
        t.Join();
      },
      "Thread was not started before attempting to join");
}

}  // namespace
}  // namespace thread
