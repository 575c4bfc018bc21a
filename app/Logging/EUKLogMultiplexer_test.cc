#include <gtest/gtest.h>

#include "app/Logging/EUKLogFilters.h"
#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "app/Logging/EUKZEBBridges.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using platform::dispatch::DispatchQueue;
using platform::dispatch::MainRunLoop;

// Stands in for the older package's shared logger and records its entry calls.
class RecordingZEBLogger : public ZEBLogger {
 public:
  struct Call {
    std::string function;
    std::string format;
    std::string text;
    uint64_t level;
  };
  void logInternal(const char* function, std::string_view format, std::span<const EUKLogArgument> arguments,
                   uint64_t level) override {
    calls.push_back({function ? function : "", std::string(format),
                     EUKFormatLogString(format, arguments.data(), arguments.size()), level});
  }
  std::vector<Call> calls;
};

class EUKLogMultiplexerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zeb_ = std::make_shared<RecordingZEBLogger>();
    ZEBLogger::setSharedLogger(zeb_);
  }
  void TearDown() override { ZEBLogger::setSharedLogger(nullptr); }

  // Waits until everything queued so far on the fan-out queue and |queue| ran.
  void drain(const std::shared_ptr<EUKLogMultiplexer>& mux, const platform::dispatch::QueuePtr& queue) {
    mux->loggingQueue()->sync([] {});
    queue->sync([] {});
  }

  std::shared_ptr<RecordingZEBLogger> zeb_;
};

TEST_F(EUKLogMultiplexerTest, ForwardsToTheOlderPackageUntilStopped) {
  auto mux = std::make_shared<EUKLogMultiplexer>();
  EXPECT_TRUE(mux->captureCallStack());
  EXPECT_TRUE(mux->captureCallStackAddresses());
  EXPECT_EQ(mux->loggingQueue()->label(), "EUKLogMultiplexer");
  EXPECT_EQ(mux->loggingQueue()->qos(), platform::dispatch::QoS::Utility);

  mux->logWithMessage(MakeTestMessage(3, std::nullopt, "hello"));
  mux->logWithMessage(MakeTestMessage(9, std::nullopt, "odd level"));
  ASSERT_EQ(zeb_->calls.size(), 2u);
  EXPECT_EQ(zeb_->calls[0].format, "%@");
  EXPECT_EQ(zeb_->calls[0].text, "hello");
  EXPECT_EQ(zeb_->calls[0].function, "fn");
  EXPECT_EQ(zeb_->calls[0].level, 3u);
  EXPECT_EQ(zeb_->calls[1].level, ZEBLogLevelUnknown);

  mux->stopForwardingMessagesToZEBLogger();
  mux->stopForwardingMessagesToZEBLogger();
  EXPECT_FALSE(mux->zebForwardingLogger());
  mux->logWithMessage(MakeTestMessage(3));
  EXPECT_EQ(zeb_->calls.size(), 2u);
  mux->logWithMessage(nullptr);
}

TEST_F(EUKLogMultiplexerTest, GlobalFiltersStopEveryLoggerAndLoggerFiltersOnlyTheirOwn) {
  auto mux = std::make_shared<EUKLogMultiplexer>();
  mux->stopForwardingMessagesToZEBLogger();
  auto queue = DispatchQueue::createSerial("async.logger");
  auto all = std::make_shared<RecordingSyncLogger>(std::make_shared<EUKLogNoFilter>());
  auto errorsOnly = std::make_shared<RecordingSyncLogger>(std::make_shared<EUKLogMinimumLevelFilter>(3));
  auto async = std::make_shared<RecordingAsyncLogger>(queue, std::make_shared<EUKLogNoFilter>());
  auto asyncErrorsOnly = std::make_shared<RecordingAsyncLogger>(queue, std::make_shared<EUKLogMinimumLevelFilter>(3));
  mux->addSyncLogger(all);
  mux->addSyncLogger(errorsOnly);
  mux->addAsyncLogger(async);
  mux->addAsyncLogger(asyncErrorsOnly);
  mux->addLogFilter(std::make_shared<EUKLogComponentFilter>("keep"));

  mux->logWithMessage(MakeTestMessage(4, "drop"));
  mux->logWithMessage(MakeTestMessage(2, "keep"));
  mux->logWithMessage(MakeTestMessage(3, "keep"));
  drain(mux, queue);

  EXPECT_EQ(all->count(), 2u);
  EXPECT_EQ(errorsOnly->count(), 1u);
  EXPECT_EQ(async->messages().size(), 2u);
  EXPECT_EQ(asyncErrorsOnly->messages().size(), 1u);
  // Asynchronous loggers run on their own queue.
  for (const auto& q : async->queuesSeen()) EXPECT_EQ(q, queue);
}

TEST_F(EUKLogMultiplexerTest, AsyncFanOutIsQueuedBeforeSyncLoggersRun) {
  auto mux = std::make_shared<EUKLogMultiplexer>();
  auto queue = DispatchQueue::createSerial("async.logger");
  auto async = std::make_shared<RecordingAsyncLogger>(queue);
  mux->addAsyncLogger(async);

  // A synchronous logger that waits for the fan-out queued so far.
  class Probe : public EUKSyncLogger {
   public:
    Probe(std::shared_ptr<EUKLogMultiplexer> m, platform::dispatch::QueuePtr q, std::shared_ptr<RecordingAsyncLogger> a)
        : mux(std::move(m)), queue(std::move(q)), async(std::move(a)) {}
    void logWithMessage(const std::shared_ptr<EUKLogMessage>&) override {
      mux->loggingQueue()->sync([] {});
      queue->sync([] {});
      asyncCountSeen = async->messages().size();
    }
    std::shared_ptr<EUKLogMultiplexer> mux;
    platform::dispatch::QueuePtr queue;
    std::shared_ptr<RecordingAsyncLogger> async;
    size_t asyncCountSeen = 0;
  };
  auto probe = std::make_shared<Probe>(mux, queue, async);
  mux->addSyncLogger(probe);
  mux->logWithMessage(MakeTestMessage(2));
  EXPECT_EQ(probe->asyncCountSeen, 1u);
  mux->removeSyncLogger(probe);  // breaks the cycle
}

TEST_F(EUKLogMultiplexerTest, AsyncLoggersOnTheMainQueueAndWithoutQueue) {
  auto mux = std::make_shared<EUKLogMultiplexer>();
  auto onMain = std::make_shared<RecordingAsyncLogger>(DispatchQueue::main());
  auto noQueue = std::make_shared<RecordingAsyncLogger>(nullptr);
  mux->addAsyncLogger(onMain);
  mux->addAsyncLogger(noQueue);
  for (int i = 0; i < 20; ++i) mux->logWithMessage(MakeTestMessage(2, std::nullopt, std::to_string(i)));
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return onMain->messages().size() == 20; }));
  mux->loggingQueue()->sync([] {});
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(noQueue->messages().empty());
  // One thread's messages arrive in order on a serial queue.
  auto got = onMain->messages();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(*got[i]->formattedString(), std::to_string(i));
}

TEST_F(EUKLogMultiplexerTest, SetsAreReplacedSnapshotsWithSetSemantics) {
  auto mux = std::make_shared<EUKLogMultiplexer>();
  mux->stopForwardingMessagesToZEBLogger();
  auto a = std::make_shared<RecordingSyncLogger>();
  mux->addSyncLogger(a);
  mux->addSyncLogger(a);
  mux->addSyncLogger(nullptr);
  auto snapshot = mux->syncLoggers();
  ASSERT_EQ(snapshot->size(), 1u);

  auto b = std::make_shared<RecordingSyncLogger>();
  mux->addSyncLogger(b);
  EXPECT_EQ(snapshot->size(), 1u);  // the old snapshot never changes
  EXPECT_NE(mux->syncLoggers(), snapshot);
  auto beforeNoop = mux->syncLoggers();
  mux->removeSyncLogger(std::make_shared<RecordingSyncLogger>());
  EXPECT_EQ(mux->syncLoggers(), beforeNoop);

  mux->logWithMessage(MakeTestMessage(2));
  EXPECT_EQ(a->count(), 1u);
  EXPECT_EQ(b->count(), 1u);
  mux->removeSyncLogger(a);
  mux->logWithMessage(MakeTestMessage(2));
  EXPECT_EQ(a->count(), 1u);
  EXPECT_EQ(b->count(), 2u);

  auto filter = std::make_shared<EUKLogDropAllFilter>();
  mux->addLogFilter(filter);
  mux->logWithMessage(MakeTestMessage(2));
  mux->removeLogFilter(filter);
  mux->logWithMessage(MakeTestMessage(2));
  EXPECT_EQ(b->count(), 3u);
}

TEST_F(EUKLogMultiplexerTest, LoggersMayLogAndRegisterFromInsideADispatch) {
  auto mux = std::make_shared<EUKLogMultiplexer>();
  mux->stopForwardingMessagesToZEBLogger();
  auto late = std::make_shared<RecordingSyncLogger>();
  class Reentrant : public EUKSyncLogger {
   public:
    Reentrant(EUKLogMultiplexer* m, std::shared_ptr<EUKSyncLogger> l) : mux(m), late(std::move(l)) {}
    void logWithMessage(const std::shared_ptr<EUKLogMessage>& message) override {
      if (message->level() != 3) return;
      mux->addSyncLogger(late);
      mux->logWithMessage(MakeTestMessage(2, std::nullopt, "nested"));
    }
    EUKLogMultiplexer* mux;
    std::shared_ptr<EUKSyncLogger> late;
  };
  mux->addSyncLogger(std::make_shared<Reentrant>(mux.get(), late));
  mux->logWithMessage(MakeTestMessage(3, std::nullopt, "outer"));
  // The late logger saw only the nested message: the outer one was dispatched
  // on the snapshot taken before it was added.
  ASSERT_EQ(late->count(), 1u);
  EXPECT_EQ(*late->messages()[0]->formattedString(), "nested");
}

TEST_F(EUKLogMultiplexerTest, ReroutingLoggerTurnsOlderCallsIntoMessages) {
  EXPECT_FALSE(EUKLoggingReroutingZEBLogger::create(nullptr));

  auto mux = std::make_shared<EUKLogMultiplexer>();
  auto recorder = std::make_shared<RecordingSyncLogger>();
  mux->addSyncLogger(recorder);
  auto rerouting = EUKLoggingReroutingZEBLogger::create(mux);
  ASSERT_TRUE(rerouting);
  EXPECT_FALSE(mux->zebForwardingLogger());
  ASSERT_EQ(mux->syncLoggers()->size(), 1u);

  rerouting->setWriter(std::make_shared<ZEBStandardErrorLogWriter>());
  rerouting->setFilter(std::make_shared<ZEBLogLevelFilter>(4));
  EXPECT_FALSE(rerouting->writer());
  EXPECT_FALSE(rerouting->filter());
  EXPECT_FALSE(rerouting->formatter());

  rerouting->log(ZEBLogLevelUnknown, "legacyFunction", "lost %d", 7);
  rerouting->log(ZEBLogLevelError, nullptr, "error");
  rerouting->log(ZEBLogLevelInfo, "f", "info");
  mux->setCaptureCallStackAddresses(false);
  rerouting->log(ZEBLogLevelFault, "f", "fault");
  mux->setCaptureCallStack(false);
  rerouting->log(ZEBLogLevelFault, "f", "no stack");

  auto got = recorder->messages();
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0]->level(), 4u);
  EXPECT_EQ(got[0]->formattedString(), "lost 7");
  EXPECT_EQ(got[0]->format(), "lost %d");
  EXPECT_EQ(got[0]->function(), "legacyFunction");
  EXPECT_EQ(got[0]->line(), 0u);
  EXPECT_FALSE(got[0]->file());
  EXPECT_FALSE(got[0]->logMetadata());
  EXPECT_FALSE(got[0]->safeParameters());
  EXPECT_FALSE(got[0]->callstack());  // level 0 fails the stack-trace filter
  EXPECT_EQ(got[1]->level(), 3u);
  EXPECT_FALSE(got[1]->function());
  EXPECT_TRUE(std::dynamic_pointer_cast<EUKLogAddressCallstack>(got[1]->callstack()));
  EXPECT_FALSE(got[2]->callstack());
  EXPECT_TRUE(std::dynamic_pointer_cast<EUKLogSymbolCallstack>(got[3]->callstack()));
  EXPECT_FALSE(got[4]->callstack());
}

TEST_F(EUKLogMultiplexerTest, ForwardingAndReroutingOnOneMultiplexerCannotLoop) {
  auto mux = std::make_shared<EUKLogMultiplexer>();
  auto recorder = std::make_shared<RecordingSyncLogger>();
  mux->addSyncLogger(recorder);
  ZEBLogger::setSharedLogger(EUKLoggingReroutingZEBLogger::create(mux));
  // A forwarding logger registered again by mistake.
  mux->addSyncLogger(std::make_shared<EUKZEBForwardingLogger>());
  mux->logWithMessage(MakeTestMessage(2, std::nullopt, "once"));
  EXPECT_EQ(recorder->count(), 2u);  // the original and one rerouted copy, no more
}

}  // namespace
