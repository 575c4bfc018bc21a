#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Logging/EUKLog.h"
#include "app/Logging/EUKLogCallstack.h"
#include "app/Logging/EUKLogFilters.h"
#include "app/Logging/EUKLogMessage.h"
#include "app/Logging/EUKLogMetadata.h"
#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKSafeParameter.h"
#include "app/Logging/Host/CELLogsiteMetadata.h"
#include "app/Logging/Host/CLICelIos.h"
#include "app/Logging/Host/CLIClientLogger.h"
#include "app/Logging/Host/CMCCodeModuleCache.h"
#include "app/Logging/Host/OIVMainBundle.h"
#include "logging/YIQBramwispLogger.h"
#include "logging/YIQMessageHash.h"
#include "protos/client/client_log_event.pb.h"
#include "protos/client/metric_extension.pb.h"

namespace {

using orvanda::client::CLIClientLogEvent;

class RecordingListener : public CLIClientLoggerListener {
 public:
  explicit RecordingListener(bool included) : included_(included) {}
  bool isIncluded() const override { return included_; }
  void processEvent(const CLIClientLogEvent& event) override { events.push_back(event); }
  std::vector<CLIClientLogEvent> events;

 private:
  bool included_;
};

EUKLogMessage::Fields constantMessage(uint64_t level, std::string format = "Could not join %@") {
  EUKLogMessage::Fields f;
  f.level = level;
  f.setConstantFormat(EUKLogConstantString(format));
  f.formattedString = "Could not join abc";
  f.file = "Meeting.cc";
  f.function = "join";
  f.line = 42;
  f.threadName = "main";
  return f;
}

class CLIClientLoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cache->addCodeModule(std::make_shared<const CMCCodeModule>("/app/Orvanda", 0x10000, 0x1000, "AAA0"));
    cache->addCodeModule(std::make_shared<const CMCCodeModule>("/app/libmeet.so", 0x20000, 0x1000, "BBB0"));
    cache->addCodeModule(std::make_shared<const CMCCodeModule>("/usr/lib/libc.so.6", 0x30000, 0x1000, "CCC0"));
    CLIClientLoggerDependencies deps;
    deps.codeModuleCache = cache;
    deps.logsiteMetadataEnabled = [this] { return logsiteEnabled; };
    deps.listeners = [this] { return listeners; };
    logger = CLIClientLogger::create("Orvanda", bramwisp, nullptr, deps);
    ASSERT_TRUE(logger);
  }

  // The client-error events logged so far.
  std::vector<CLIClientLogEvent> sent() {
    std::vector<CLIClientLogEvent> events;
    for (const auto& e : bramwisp->queuedEvents()) {
      events.push_back(dynamic_cast<const CLIClientLogEvent&>(*e->extension()));
    }
    return events;
  }
  CLIClientLogEvent sendOne(EUKLogMessage::Fields f) {
    logger->logWithMessage(EUKLogMessage::make(std::move(f)));
    auto events = sent();
    EXPECT_EQ(events.size(), 1u);
    return events.empty() ? CLIClientLogEvent() : events.back();
  }

  std::shared_ptr<CMCCodeModuleCache> cache = std::make_shared<CMCCodeModuleCache>("/app");
  std::shared_ptr<YIQBramwispLogger> bramwisp =
      std::make_shared<YIQBramwispLogger>(YIQBramwispLoggerConfiguration(CLIClientLogger::kLogSource));
  bool logsiteEnabled = true;
  std::vector<std::shared_ptr<CLIClientLoggerListener>> listeners;
  std::shared_ptr<CLIClientLogger> logger;
};

TEST_F(CLIClientLoggerTest, RecordCarriesTheMessageButOnlyAHashOfItsText) {
  const OIVMainBundleInfo saved = OIVMainBundle::current();
  OIVMainBundleInfo info = saved;
  info.bundleVersion = "2024.10.1";
  OIVMainBundle::setCurrent(info);
  CLIClientLoggerDependencies deps;
  deps.codeModuleCache = cache;
  auto versioned = CLIClientLogger::create("Orvanda", bramwisp, nullptr, deps);
  OIVMainBundle::setCurrent(saved);
  versioned->logWithMessage(EUKLogMessage::make(constantMessage(2)));
  auto event = sent().at(0);
  EXPECT_EQ(event.metadata().client_info().application_name(), "Orvanda");
  EXPECT_EQ(event.metadata().client_info().application_version_name(), "2024.10.1");
  const auto& record = event.log_record();
  EXPECT_EQ(record.level(), 2);
  EXPECT_EQ(record.message_format(), "Could not join %@");
  EXPECT_EQ(record.message_hash(), YIQBramwispMessageHash("Could not join abc"));
  EXPECT_EQ(record.source_method_name(), "join");
  EXPECT_EQ(record.line_number(), 42);
  EXPECT_EQ(record.thread_name(), "main");
  EXPECT_EQ(record.file_name(), "Meeting.cc");
  EXPECT_TRUE(record.has_event_id());
  EXPECT_EQ(record.event_id().time_usec(), 0);
  EXPECT_EQ(event.SerializeAsString().find("Could not join abc"), std::string::npos);
  EXPECT_EQ(bramwisp->queuedEvents()[0]->logSource(), 327);
}

TEST_F(CLIClientLoggerTest, OnlyCompileTimeFormatsAreUploaded) {
  EUKLogMessage::Fields runtime = constantMessage(3);
  runtime.format = std::string("Built ") + std::to_string(7) + " at run time";
  runtime.formatIsConstant = false;
  logger->logWithMessage(EUKLogMessage::make(runtime));
  EUKLogMessage::Fields noFormat = constantMessage(3);
  noFormat.format.reset();
  noFormat.formatIsConstant = false;
  logger->logWithMessage(EUKLogMessage::make(noFormat));
  EXPECT_TRUE(sent().empty());

  EUKLogMessage::Fields empty = constantMessage(3);
  empty.format = std::string();
  empty.formatIsConstant = false;
  logger->logWithMessage(EUKLogMessage::make(empty));
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].log_record().message_format(), "");
}

TEST_F(CLIClientLoggerTest, OnlyUploadSafeParametersLeave) {
  EUKLogMessage::Fields f = constantMessage(2);
  f.safeParameters = EUKSafeParameters{
      {0, EUKSafeStringParameter::parameterWithString("secret", 0)},
      {1, EUKSafeStringParameter::parameterWithString("one", 1)},
      {2, EUKSafeNumberParameter::parameterWithNumber(EUKNumber(22), 2)},
      {3, EUKSafeStringParameter::parameterWithString("three", 3)},
      {4, EUKSafeStringParameter::parameterWithString("four", 4)},
      {5, EUKSafeStringParameter::parameterWithString("unknown type", 5)},
  };
  auto event = sendOne(f);
  ASSERT_EQ(event.allowed_parameters_size(), 4);
  const std::vector<std::pair<uint32_t, std::string>> expected = {{1, "one"}, {2, "22"}, {3, "three"}, {4, "four"}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(event.allowed_parameters(i).index(), expected[static_cast<size_t>(i)].first);
    EXPECT_EQ(event.allowed_parameters(i).value(), expected[static_cast<size_t>(i)].second);
  }
  const std::string bytes = event.SerializeAsString();
  EXPECT_EQ(bytes.find("secret"), std::string::npos);
  EXPECT_EQ(bytes.find("unknown type"), std::string::npos);
}

TEST_F(CLIClientLoggerTest, AddressStackKeepsFramePositionsAndEachModuleOnce) {
  EUKLogMessage::Fields f = constantMessage(3);
  f.callstack = EUKLogAddressCallstack::withAddresses({reinterpret_cast<void*>(0x10010), reinterpret_cast<void*>(0x20020),
                                                       reinterpret_cast<void*>(0x90000),
                                                       reinterpret_cast<void*>(0x10030)});
  auto record = sendOne(f).log_record();
  ASSERT_EQ(record.ios_call_stack_symbols_size(), 3);
  EXPECT_EQ(record.ios_call_stack_symbols(0), CLIClientLogger::formattedSymbolString(0, "Orvanda", 0x10010));
  EXPECT_EQ(record.ios_call_stack_symbols(1), CLIClientLogger::formattedSymbolString(1, "libmeet.so", 0x20020));
  EXPECT_EQ(record.ios_call_stack_symbols(2), CLIClientLogger::formattedSymbolString(3, "Orvanda", 0x10030));
  ASSERT_EQ(record.ios_code_modules_size(), 2);
  EXPECT_EQ(record.ios_code_modules(0).debug_identifier(), "AAA0");
  EXPECT_EQ(record.ios_code_modules(1).debug_identifier(), "BBB0");
}

TEST_F(CLIClientLoggerTest, SymbolStackSendsSymbolsAndBundleModules) {
  EUKLogMessage::Fields f = constantMessage(4);
  f.callstack = std::make_shared<EUKLogSymbolCallstack>(std::vector<std::string>{"0 Orvanda join", "1 Orvanda main"});
  auto record = sendOne(f).log_record();
  ASSERT_EQ(record.ios_call_stack_symbols_size(), 2);
  EXPECT_EQ(record.ios_call_stack_symbols(1), "1 Orvanda main");
  std::vector<std::string> files;
  for (const auto& m : record.ios_code_modules()) files.push_back(m.code_file());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"Orvanda", "libmeet.so"}));
}

TEST_F(CLIClientLoggerTest, CallstackRules) {
  auto symbols = std::make_shared<EUKLogSymbolCallstack>(std::vector<std::string>{"from metadata"});
  auto addresses = EUKLogAddressCallstack::withAddresses({reinterpret_cast<void*>(0x10010)});
  struct Case {
    const char* name;
    uint64_t level;
    bool metadataStack;
    int symbolCount;
    std::string firstSymbol;
  };
  const std::vector<Case> cases = {
      {"info has no stack", 2, true, 0, ""},
      {"metadata stack wins", 3, true, 1, "from metadata"},
      {"own stack otherwise", 3, false, 1, CLIClientLogger::formattedSymbolString(0, "Orvanda", 0x10010)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bramwisp->takeQueuedEvents();
    EUKLogMessage::Fields f = constantMessage(c.level);
    f.callstack = addresses;
    if (c.metadataStack) f.logMetadata = EUKLogMetadata::metadataWithCallstack(symbols);
    auto record = sendOne(f).log_record();
    ASSERT_EQ(record.ios_call_stack_symbols_size(), c.symbolCount);
    if (c.symbolCount) {
      EXPECT_EQ(record.ios_call_stack_symbols(0), c.firstSymbol);
    } else {
      EXPECT_EQ(record.ios_code_modules_size(), 0);
    }
  }
}

TEST_F(CLIClientLoggerTest, AccountFromMetadataGoesOnTheEvent) {
  EUKLogMessage::Fields f = constantMessage(3);
  f.logMetadata = EUKLogMetadata::metadataWithObfuscatedTumoID(std::string("obfuscated-1"));
  logger->logWithMessage(EUKLogMessage::make(f));
  logger->logWithMessage(EUKLogMessage::make(constantMessage(3)));
  auto events = bramwisp->queuedEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]->obfuscatedTumoID(), "obfuscated-1");
  EXPECT_FALSE(events[1]->obfuscatedTumoID());
}

TEST_F(CLIClientLoggerTest, LogsiteMetadataOnlyWhenFlagAllows) {
  auto logsite = std::make_shared<orvanda::vandle::VDLMetricExtension>();
  EUKLogMessage::Fields f = constantMessage(3);
  f.logMetadata = CELMetadataWithCELMetadata(logsite);
  ASSERT_EQ(CELLogsiteMetadata(*f.logMetadata), logsite);
  EXPECT_TRUE(sendOne(f).has_ios_metric_extension());
  bramwisp->takeQueuedEvents();
  logsiteEnabled = false;
  EXPECT_FALSE(sendOne(f).has_ios_metric_extension());
  bramwisp->takeQueuedEvents();
  EXPECT_FALSE(sendOne(constantMessage(3)).has_ios_metric_extension());
}

TEST_F(CLIClientLoggerTest, IncludedListenersSeeEachEventFirst) {
  auto included = std::make_shared<RecordingListener>(true);
  auto excluded = std::make_shared<RecordingListener>(false);
  listeners = {excluded, included};
  sendOne(constantMessage(3));
  ASSERT_EQ(included->events.size(), 1u);
  EXPECT_EQ(included->events[0].log_record().message_format(), "Could not join %@");
  EXPECT_TRUE(excluded->events.empty());
}

TEST(CLIClientLoggerMakeTest, NeedsANameAndAnEventLogger) {
  auto bramwisp = std::make_shared<YIQBramwispLogger>(YIQBramwispLoggerConfiguration(327));
  EXPECT_FALSE(CLIClientLogger::create("", bramwisp));
  EXPECT_FALSE(CLIClientLogger::create(std::nullopt, bramwisp));
  EXPECT_FALSE(CLIClientLogger::create("Orvanda", std::shared_ptr<YIQBramwispLogger>()));
  auto own = CLIClientLogger::create("Orvanda");
  ASSERT_TRUE(own);
  EXPECT_EQ(own->logger()->configuration().logSource(), 327);
  EXPECT_FALSE(own->logger()->configuration().includeAccessibilityInfo());
  EXPECT_EQ(own->operationQueue()->label(), "CLIClientLogger");
  EXPECT_EQ(own->operationQueue()->qos(), platform::dispatch::QoS::UserInitiated);
  EXPECT_EQ(&CLIClientLogger::dummyEventID(), &CLIClientLogger::dummyEventID());
}

TEST(CLIClientLoggerFormatTest, SymbolLineColumns) {
  EXPECT_EQ(CLIClientLogger::formattedSymbolString(3, "abc", 0x1000),
            "3   abc                                 0x0000000000001000 abc + 0");
}

TEST(CLIClientLoggerMultiplexerTest, ErrorLineThroughTheMultiplexerBecomesAnEvent) {
  auto bramwisp = std::make_shared<YIQBramwispLogger>(YIQBramwispLoggerConfiguration(327));
  auto logger = CLIClientLogger::create("Orvanda", bramwisp, std::make_shared<EUKLogMinimumLevelFilter>(3));
  auto multiplexer = EUKLogMultiplexer::sharedInstance();
  multiplexer->stopForwardingMessagesToZEBLogger();
  multiplexer->addAsyncLogger(logger);
  EUK_LOG_INFO("Joined %@", std::string("room"));
  EUK_LOG_ERROR("Join failed after %d tries", 3);
  multiplexer->loggingQueue()->sync([] {});
  logger->operationQueue()->sync([] {});
  multiplexer->removeAsyncLogger(logger);
  auto events = bramwisp->queuedEvents();
  ASSERT_EQ(events.size(), 1u);
  const auto& record = dynamic_cast<const CLIClientLogEvent&>(*events[0]->extension()).log_record();
  EXPECT_EQ(record.message_format(), "Join failed after %d tries");
  EXPECT_EQ(record.message_hash(), YIQBramwispMessageHash("Join failed after 3 tries"));
  EXPECT_GT(record.ios_call_stack_symbols_size(), 0);
  EXPECT_GT(record.ios_code_modules_size(), 0);
}

}  // namespace
