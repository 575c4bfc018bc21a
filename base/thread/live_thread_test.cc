#include "base/thread/live_thread.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <latch>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/thread/context.h"
#include "base/thread/stack_dump.h"
#include "base/thread/thread.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"

namespace thread {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// A registered thread parked until released, optionally with a status text
// and a fiber name. It waits in a blocking call that signals interrupt.
class ParkedThread {
 public:
  ParkedThread(std::string prefix, std::string status = "", std::string fiber = "")
      : prefix_(std::move(prefix)), status_(std::move(status)), fiber_(std::move(fiber)) {
    EXPECT_EQ(pipe(fds_), 0);
    thread_ = std::thread([this] {
      record_ = LiveThread::Ensure(prefix_);
      Context ctx;
      if (!status_.empty()) ctx.set_status_text(status_);
      Context previous = Context::Install(ctx);
      if (!fiber_.empty()) SetCurrentFiberName(fiber_.data(), fiber_.size());
      ready_.count_down();
      // poll() first: race detectors deliver signals to threads blocked in
      // it, not to ones blocked in read().
      pollfd p{fds_[0], POLLIN, 0};
      while (poll(&p, 1, -1) < 0 && errno == EINTR) {
      }
      char c;
      while (read(fds_[0], &c, 1) < 0 && errno == EINTR) {
      }
      ClearCurrentFiberName();
      Context::Restore(std::move(previous));
    });
    ready_.wait();
  }
  ~ParkedThread() { Join(); }

  // Lets the thread end (its record is removed as it exits).
  void Release() {
    if (released_) return;
    released_ = true;
    char c = 'x';
    EXPECT_EQ(write(fds_[1], &c, 1), 1);
  }
  void Join() {
    if (!thread_.joinable()) return;
    Release();
    thread_.join();
    close(fds_[0]);
    close(fds_[1]);
  }
  const LiveThread* record() const { return record_; }

 private:
  std::string prefix_, status_, fiber_;
  int fds_[2];
  bool released_ = false;
  std::thread thread_;
  std::latch ready_{1};
  const LiveThread* record_ = nullptr;
};

class LiveThreadTest : public ::testing::Test {
 protected:
  void TearDown() override { SetStackDumpSignal(0); }
};

TEST_F(LiveThreadTest, InitialThreadIsRegisteredAsMain) {
  LiveThread* self = LiveThread::Current();
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->name_prefix(), "main");
  EXPECT_EQ(self->name(), "main/" + std::to_string(self->thread_id()));
  EXPECT_GT(self->thread_id(), 0);
  EXPECT_EQ(LiveThread::Ensure("other"), self);
}

TEST_F(LiveThreadTest, RecordsLiveAsLongAsTheirThreadsAndNumbersAreReused) {
  const int before = LiveThreadCount();
  auto a = std::make_unique<ParkedThread>("alpha");
  auto b = std::make_unique<ParkedThread>("");
  EXPECT_EQ(LiveThreadCount(), before + 2);
  EXPECT_EQ(b->record()->name(), "unnamed/" + std::to_string(b->record()->thread_id()));
  EXPECT_NE(a->record()->thread_id(), b->record()->thread_id());
  const int32_t a_number = a->record()->thread_id();
  a->Join();
  EXPECT_EQ(LiveThreadCount(), before + 1);
  ParkedThread c("gamma");
  EXPECT_EQ(c.record()->thread_id(), a_number);
  b->Join();
  c.Join();
  EXPECT_EQ(LiveThreadCount(), before);
}

TEST_F(LiveThreadTest, BlockingWalkSkipsLaterThreadsAndDelaysRemovalOfVisitedOnes) {
  ParkedThread ending("ending");
  std::unique_ptr<ParkedThread> late;
  std::vector<std::string> visited;
  bool removal_waited = false;
  ForEachLiveThread([&](LiveThread& t) {
    visited.push_back(t.name());
    if (&t == ending.record()) {
      // Start a thread now: registered during the walk, so not visited.
      late = std::make_unique<ParkedThread>("late");
      // Let this one end; its removal must wait for this callback.
      ending.Release();
      while (!internal::IsBeingRemovedForTesting(&t)) std::this_thread::yield();
      removal_waited = t.name_prefix() == "ending";
    }
  });
  ending.Join();
  EXPECT_TRUE(removal_waited);
  EXPECT_THAT(visited, testing::Contains(StartsWith("ending/")));
  EXPECT_THAT(visited, Not(testing::Contains(StartsWith("late/"))));
  late->Join();
}

TEST_F(LiveThreadTest, SecondRegistrationOnOneThreadIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH((new LiveThread("again"))->RegisterAsCurrent(),
               "the calling thread already has a live-thread record");
}

// Dumps only the given threads; returns the formatted text per thread name.
std::map<std::string, std::string> Dump(const std::set<const LiveThread*>& threads, int* missing,
                                        bool symbolize = false) {
  std::map<std::string, std::string> out;
  StackDumpOptions options;
  options.timeout_ms = 5000;
  options.filter = [&](const LiveThread& t) { return threads.count(&t) > 0; };
  options.on_result = [&](const LiveThread& t, const ThreadStackResult* r) {
    FormatThreadStack(t, r, symbolize, [&](std::string_view chunk) { out[t.name()].append(chunk); });
  };
  *missing = DumpAllThreads(options);
  return out;
}

TEST_F(LiveThreadTest, WithoutTheSignalOnlyTheCallersStackIsTaken) {
  ASSERT_FALSE(SetStackDumpSignal(0));
  EXPECT_FALSE(StackCollectorInstalled());
  EXPECT_EQ(ProcessStackDumpHook(), nullptr);
  ParkedThread one("one"), two("two");
  const LiveThread* self = LiveThread::Current();
  int missing = -1;
  auto dump = Dump({self, one.record(), two.record()}, &missing);
  EXPECT_EQ(missing, 2);
  ASSERT_EQ(dump.size(), 3u);
  EXPECT_THAT(dump[one.record()->name()], HasSubstr("status: could not fetch stack trace\n"));
  EXPECT_THAT(dump[two.record()->name()], HasSubstr("status: could not fetch stack trace\n"));
  EXPECT_THAT(dump[self->name()], Not(HasSubstr("could not fetch")));
  EXPECT_THAT(dump[self->name()], HasSubstr("      0x"));
  one.Join();
  two.Join();
}

TEST_F(LiveThreadTest, WithTheSignalGrantedOtherThreadsAreSampled) {
  ASSERT_TRUE(SetStackDumpSignal(SIGUSR2));
  EXPECT_NE(ProcessStackDumpHook(), nullptr);
  ParkedThread busy("busy", "decoding frame 12", "fiber-7");
  ParkedThread idle("idle");
  int missing = -1;
  auto dump = Dump({LiveThread::Current(), busy.record(), idle.record()}, &missing);
  EXPECT_EQ(missing, 0);
  const std::string& text = dump[busy.record()->name()];
  std::ostringstream header;
  header << "--- Thread " << std::hex << static_cast<unsigned long>(busy.record()->pthread())
         << " (name: " << busy.record()->name() << ") stack: ---\n";
  EXPECT_THAT(text, StartsWith(header.str()));
  EXPECT_THAT(text, HasSubstr("fiber_name: fiber-7\n"));
  EXPECT_THAT(text, HasSubstr("status: decoding frame 12\n"));
  EXPECT_THAT(dump[idle.record()->name()], Not(HasSubstr("status:")));
  EXPECT_THAT(dump[idle.record()->name()], HasSubstr("      0x"));
  busy.Join();
  idle.Join();
}

TEST_F(LiveThreadTest, NonBlockingWalkReportsABusyRegistry) {
  int result = 0;
  // From inside a non-blocking walk, a second one finds the registry busy.
  ASSERT_TRUE(TryForEachLiveThread([&](LiveThread&) {
    std::thread other([&] {
      StackDumpOptions options;
      options.non_blocking = true;
      result = DumpAllThreads(options);
    });
    other.join();
  }));
  EXPECT_EQ(result, -1);
}

TEST_F(LiveThreadTest, RawFormatWrapsBeforeEightyColumnsAndListsTheCreator) {
  ThreadStackResult result;
  result.depth = kMaxStackDepth;
  for (int i = 0; i < kMaxStackDepth; ++i) {
    result.pcs[i] = reinterpret_cast<void*>(0x7f0000001000ull + 0x10 * i);
  }
  std::string text;
  FormatThreadStack(*LiveThread::Current(), &result, false,
                    [&](std::string_view chunk) { text.append(chunk); });
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  EXPECT_THAT(line, StartsWith("--- Thread "));
  int address_lines = 0;
  int addresses = 0;
  while (std::getline(lines, line)) {
    EXPECT_LT(line.size(), 80u) << line;
    if (line.rfind("     ", 0) == 0 && line.find("creator:") == std::string::npos) {
      ++address_lines;
      for (size_t pos = line.find(" 0x"); pos != std::string::npos; pos = line.find(" 0x", pos + 1)) {
        ++addresses;
      }
    }
  }
  EXPECT_GT(address_lines, 1);
  EXPECT_EQ(addresses, kMaxStackDepth);
}

TEST_F(LiveThreadTest, SymbolisedFormatNamesFramesAndThreadsCreatorsAreKept) {
  std::string text;
  CallableThread t(ThreadOptions().set_joinable(true), "symbolised", [&text] {
    ThreadStackResult result;
    CaptureCurrentThreadStack(&result, 0);
    FormatThreadStack(*LiveThread::Current(), &result, true,
                      [&](std::string_view chunk) { text.append(chunk); });
  });
  t.Start();
  t.Join();
  EXPECT_THAT(text, HasSubstr("(name: symbolised/"));
  EXPECT_THAT(text, HasSubstr("    @ 0x"));
  EXPECT_THAT(text, HasSubstr("\ncreator: 0x"));
}

TEST_F(LiveThreadTest, WarningLogDumpNeedsTheCollectorAndAddsTheInterpreterLine) {
  testing::internal::CaptureStderr();
  DumpAllThreadStacksToWarningLog();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  ASSERT_TRUE(SetStackDumpSignal(SIGUSR2));
  SetInterpreterLockHolderHook([]() -> long { return 0x2a; });
  testing::internal::CaptureStderr();
  DumpAllThreadStacksToWarningLog();
  const std::string log = testing::internal::GetCapturedStderr();
  SetInterpreterLockHolderHook(nullptr);
  EXPECT_THAT(log, HasSubstr("(name: " + LiveThread::Current()->name() + ") stack: ---"));
  EXPECT_THAT(log, HasSubstr("--- interpreter lock held by 2a ---"));

  std::string line;
  SetInterpreterLockHolderHook([]() -> long { return -1; });
  WriteInterpreterLockLine([&](std::string_view chunk) { line.append(chunk); });
  SetInterpreterLockHolderHook(nullptr);
  EXPECT_EQ(line, "");
}

TEST_F(LiveThreadTest, FiberNameIsPerThread) {
  EXPECT_EQ(CurrentFiberName(), "");
  static const char kName[] = "render-fiber";
  SetCurrentFiberName(kName, sizeof(kName) - 1);
  std::string other = "unset";
  std::thread([&] { other = std::string(CurrentFiberName()); }).join();
  EXPECT_EQ(CurrentFiberName(), "render-fiber");
  EXPECT_EQ(other, "");
  ClearCurrentFiberName();
  EXPECT_EQ(CurrentFiberName(), "");
}

}  // namespace
}  // namespace thread
