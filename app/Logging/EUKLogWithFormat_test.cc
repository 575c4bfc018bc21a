#include <gtest/gtest.h>
#include <dlfcn.h>
#include <pthread.h>

#include <thread>

#include "app/Logging/EUKLog.h"
#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "app/Logging/EUKZEBBridges.h"

// Exported (outside the anonymous namespace) so that symbol stacks name them.
__attribute__((noinline)) std::shared_ptr<EUKLogMessage> LogCallerProbe(uint64_t level, void** self) {
  *self = reinterpret_cast<void*>(&LogCallerProbe);
  auto m = EUK_LOG_WITH_METADATA(level, nullptr, "probe");
  asm volatile("" ::: "memory");
  return m;
}

namespace {

using platform::dispatch::DispatchQueue;

class EUKLogWithFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto quiet = std::make_shared<ZEBLogger>();
    quiet->setWriter(nullptr);
    ZEBLogger::setSharedLogger(quiet);
    mux_->addSyncLogger(recorder_);
  }
  void TearDown() override {
    mux_->removeSyncLogger(recorder_);
    mux_->setCaptureCallStack(true);
    mux_->setCaptureCallStackAddresses(true);
    ZEBLogger::setSharedLogger(nullptr);
  }

  std::shared_ptr<EUKLogMultiplexer> mux_ = EUKLogMultiplexer::sharedInstance();
  std::shared_ptr<RecordingSyncLogger> recorder_ = std::make_shared<RecordingSyncLogger>();
};

TEST_F(EUKLogWithFormatTest, BuildsDeliversAndReturnsTheMessage) {
  auto metadata = EUKLogMetadata::metadataWithComponent("com.zintra.test");
  int line = __LINE__ + 1;
  auto m = EUK_LOG_WITH_METADATA(EUKLogLevelInfo, metadata, "joined %@ after %d ms", std::string("room"), 25);
  ASSERT_EQ(recorder_->count(), 1u);
  EXPECT_EQ(recorder_->messages()[0], m);
  EXPECT_EQ(m->level(), 2u);
  EXPECT_EQ(m->format(), "joined %@ after %d ms");
  EXPECT_TRUE(m->formatIsConstant());
  EXPECT_EQ(m->formattedString(), "joined room after 25 ms");
  EXPECT_EQ(m->file(), __FILE__);
  EXPECT_EQ(m->function(), "TestBody");
  EXPECT_EQ(m->line(), static_cast<uint64_t>(line));
  EXPECT_EQ(m->logMetadata(), metadata);
  EXPECT_FALSE(m->safeParameters());
  EXPECT_FALSE(m->callstack());
  EXPECT_FALSE(m->dispatchQueueLabel());

  const char* dynamicFormat = "dyn %d";
  EXPECT_FALSE(EUK_LOG_DEBUG(dynamicFormat, 1)->formatIsConstant());
  auto noFormat = EUKLogWithFormat(1, "f", "g", 1, nullptr, nullptr, 5);
  EXPECT_FALSE(noFormat->format());
  EXPECT_FALSE(noFormat->formattedString());
}

TEST_F(EUKLogWithFormatTest, CallStackCaptureRules) {
  void* probe = nullptr;
  struct Case {
    uint64_t level;
    bool capture;
    bool addresses;
    bool metadataStack;
    const char* expected;  // "none", "address" or "symbol"
  };
  const Case cases[] = {
      {1, true, true, false, "none"},    {2, true, true, false, "none"},   {3, true, true, false, "address"},
      {4, true, true, false, "address"}, {3, true, false, false, "symbol"}, {3, false, true, false, "none"},
      {4, true, true, true, "none"},     {5, true, true, false, "none"},
  };
  for (const auto& c : cases) {
    mux_->setCaptureCallStack(c.capture);
    mux_->setCaptureCallStackAddresses(c.addresses);
    std::shared_ptr<EUKLogMessage> m;
    if (c.metadataStack) {
      auto given = std::make_shared<EUKLogSymbolCallstack>(std::vector<std::string>{"given"});
      m = EUK_LOG_WITH_METADATA(c.level, EUKLogMetadata::metadataWithCallstack(given), "x");
    } else {
      m = LogCallerProbe(c.level, &probe);
    }
    std::string kind = !m->callstack()                                                     ? "none"
                       : std::dynamic_pointer_cast<EUKLogAddressCallstack>(m->callstack()) ? "address"
                                                                                           : "symbol";
    EXPECT_EQ(kind, c.expected) << "level " << c.level << " capture " << c.capture << " addresses " << c.addresses;
  }

  // The first kept frame is the function that called the entry.
  mux_->setCaptureCallStack(true);
  mux_->setCaptureCallStackAddresses(true);
  auto stack = std::dynamic_pointer_cast<EUKLogAddressCallstack>(LogCallerProbe(3, &probe)->callstack());
  ASSERT_TRUE(stack);
  Dl_info info{};
  ASSERT_TRUE(dladdr(static_cast<char*>(stack->filteredAddresses()[0]) - 1, &info));
  EXPECT_EQ(info.dli_saddr, probe);
  mux_->setCaptureCallStackAddresses(false);
  auto symbols = std::dynamic_pointer_cast<EUKLogSymbolCallstack>(LogCallerProbe(3, &probe)->callstack());
  ASSERT_TRUE(symbols && !symbols->symbols().empty());
  EXPECT_NE(symbols->symbols()[0].find("LogCallerProbe"), std::string::npos) << symbols->symbols()[0];
}

TEST_F(EUKLogWithFormatTest, SafeParametersByArgumentPosition) {
  auto safe = EUKSafeStringParameter::parameterWithString("abc", 1);
  auto number = EUKSafeNumberParameter::parameterWithNumber(7, 0);
  auto m = EUK_LOG_INFO("%@ %d %@ %@ %p", std::string("plain"), 3, safe, number, safe.get());
  ASSERT_TRUE(m->safeParameters());
  const EUKSafeParameters& params = *m->safeParameters();
  ASSERT_EQ(params.size(), 2u);
  EXPECT_EQ(params.at(2), safe);
  EXPECT_EQ(params.at(3), number);  // classified even when not upload safe
  EXPECT_EQ(*m->formattedString(), "plain 3 abc 7 " + EUKFormatLogString("%p", {EUKMakeLogArgument(safe.get())}));

  EXPECT_FALSE(EUK_LOG_INFO("none")->safeParameters());
  EXPECT_FALSE(EUK_LOG_INFO("%@", std::shared_ptr<EUKSafeStringParameter>())->safeParameters());

  // The erased entry never walks past the arguments it was given, and skips
  // codes it does not know.
  EUKLogArgument args[] = {EUKMakeLogArgument(safe), EUKMakeLogArgument(safe)};
  uint32_t codes[] = {7, 1, 1, 1, 1};
  auto erased = EUKLogWithFormatArguments(2, "f", "g", 1, nullptr, 5, codes, "%@", args);
  ASSERT_TRUE(erased->safeParameters());
  EXPECT_EQ(erased->safeParameters()->size(), 1u);
  EXPECT_TRUE(erased->safeParameters()->count(1));
  EXPECT_FALSE(EUKLogWithFormatArguments(2, "f", "g", 1, nullptr, 0, codes, "%@", args)->safeParameters());
}

TEST_F(EUKLogWithFormatTest, InvalidUtf8NamesArePlaceholders) {
  const std::pair<const char*, bool> names[] = {
      {"plain.cc", true}, {"caf\xc3\xa9.cc", true}, {"\xff.cc", false}, {"\xc0\xaf", false}, {"\xed\xa0\x80", false},
  };
  for (const auto& [name, valid] : names) {
    auto m = EUKLogWithFormat(2, name, name, 1, nullptr, "x");
    EXPECT_EQ(*m->file(), valid ? std::string(name) : std::string("(invalid file)"));
    EXPECT_EQ(*m->function(), valid ? std::string(name) : std::string("(invalid function)"));
  }
}

TEST_F(EUKLogWithFormatTest, ThreadNameAndQueueLabel) {
  auto queue = DispatchQueue::createSerial("com.zintra.test.queue");
  std::shared_ptr<EUKLogMessage> onQueue;
  queue->sync([&] { onQueue = EUK_LOG_INFO("q"); });
  EXPECT_EQ(onQueue->dispatchQueueLabel(), "com.zintra.test.queue");

  std::shared_ptr<EUKLogMessage> onThread;
  std::thread t([&] {
    pthread_setname_np(pthread_self(), "named-thread");
    onThread = EUK_LOG_INFO("t");
  });
  t.join();
  EXPECT_EQ(onThread->threadName(), "named-thread");
  EXPECT_FALSE(onThread->dispatchQueueLabel());
}

TEST_F(EUKLogWithFormatTest, RerouteToolkitLoggerSendsOlderCallsToTheSharedMultiplexer) {
  EUKRerouteToolkitLogger();
  EXPECT_FALSE(mux_->zebForwardingLogger());
  ZEB_LOG(ZEBLogLevelInfo, "legacy %@", std::string("call"));
  ASSERT_EQ(recorder_->count(), 1u);
  EXPECT_EQ(recorder_->messages()[0]->formattedString(), "legacy call");
  EXPECT_EQ(recorder_->messages()[0]->function(), "TestBody");
}

}  // namespace
