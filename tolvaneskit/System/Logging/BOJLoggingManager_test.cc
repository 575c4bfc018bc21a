#include "tolvaneskit/System/Logging/BOJLoggingManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/storage/DataRoot.h"
#include "platform/storage/ScopedTemporaryHome.h"
#include "platform/storage/UserDefaults.h"
#include "rtc_base/logging.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

class FakeLoggingLogIDSource : public BOJLoggingManagerLogIDSource {
 public:
  std::string participantLogID() const override { return participantLogID_; }
  std::string localSessionID() const override { return localSessionID_; }
  std::string tolvaneID() const override { return tolvaneID_; }
  std::string activeSessionID() const override { return activeSessionID_; }
  void addSubscriber(std::weak_ptr<const void> subscriber, Event event, std::function<void()> handler,
                     platform::dispatch::QueuePtr queue) override {
    subscriptions_.push_back({std::move(subscriber), event, std::move(handler), std::move(queue)});
  }
  // Delivers |event| to its live subscribers, waiting for their queues.
  void publish(Event event) {
    for (auto& s : subscriptions_) {
      if (s.event == event && !s.subscriber.expired()) s.queue->sync(s.handler);
    }
  }

  struct Subscription {
    std::weak_ptr<const void> subscriber;
    Event event;
    std::function<void()> handler;
    platform::dispatch::QueuePtr queue;
  };
  std::string participantLogID_ = "plid-1";
  std::string localSessionID_;
  std::string tolvaneID_;
  std::string activeSessionID_;
  std::vector<Subscription> subscriptions_;
};

std::string BOJLoggingTestRead(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BOJLoggingTestWrite(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string BOJLoggingTestGunzip(const std::string& in) {
  z_stream s{};
  EXPECT_EQ(inflateInit2(&s, 15 + 16), Z_OK);
  std::string out(1 << 20, '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  s.avail_in = static_cast<uInt>(in.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&s, Z_FINISH), Z_STREAM_END);
  out.resize(s.total_out);
  inflateEnd(&s);
  return out;
}

class BOJLoggingManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rtc::LogMessage::LogToDebug(rtc::LS_NONE);
    logs_ = std::make_shared<RecordingSyncLogger>();
    EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs_);
    source_ = std::make_shared<FakeLoggingLogIDSource>();
  }
  void TearDown() override { EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs_); }

  fs::path callDir(const std::string& account = "acct") const {
    return platform::storage::userCachesDirectory() / "tolvaneskit.diagnostic.logs" / account;
  }
  fs::path rtcDir(const std::string& account = "acct") const {
    return platform::storage::userCachesDirectory() / "tolvaneskit.diagnostic.rtceventlogs" / account;
  }
  std::shared_ptr<BOJLoggingManager> makeManager(uint64_t maxLogSize = BOJLoggingManager::kDefaultMaxLogSize,
                                                 const std::string& account = "acct") {
    return BOJLoggingManager::make(account, maxLogSize, false, source_);
  }
  bool logged(const std::string& text) const {
    for (const auto& m : logs_->messages()) {
      if (m->formattedString().value_or("").find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> filesIn(const fs::path& dir) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  platform::storage::ScopedTemporaryHome home_;
  std::shared_ptr<RecordingSyncLogger> logs_;
  std::shared_ptr<FakeLoggingLogIDSource> source_;
};

TEST_F(BOJLoggingManagerTest, AccountIdsThatAreNotPlainNamesGetNoDirectoryOrFile) {
  const std::string ids[] = {"", ".", "..", "a/b", "../escape", std::string("nul\0x", 5)};
  for (const auto& id : ids) {
    SCOPED_TRACE(::testing::PrintToString(id));
    auto manager = makeManager(BOJLoggingManager::kDefaultMaxLogSize, id);
    EXPECT_FALSE(manager->startDiagnosticLoggingSession());
    EXPECT_TRUE(logged("Creating the diagnostic log directory failed."));
    EXPECT_FALSE(manager->isRunning());
    EXPECT_EQ(manager->logFileFullPath(), "");
    EXPECT_EQ(BOJLoggingManager::uniqueRTCEventLogFilenameForTumoID(id), std::nullopt);
    EXPECT_EQ(BOJLoggingManager::mostRecentDiagnosticLogContentsForTumoID(id, std::nullopt), std::nullopt);
    EXPECT_EQ(BOJLoggingManager::mostRecentDiagnosticPropertiesForTumoID(id, std::nullopt), std::nullopt);
    EXPECT_EQ(BOJLoggingManager::mostRecentRTCEventLogContentsForTumoID(id), std::nullopt);
  }
  // Nothing at all was made under the data root, inside the caches or out.
  std::vector<std::string> made;
  for (const auto& e : fs::recursive_directory_iterator(home_.path())) {
    if (e.path().filename() != "defaults" && e.path().parent_path().filename() != "defaults") {
      made.push_back(e.path().string());
    }
  }
  EXPECT_THAT(made, ::testing::IsEmpty());
}

TEST_F(BOJLoggingManagerTest, SessionWritesWebRtcLogAndSavesProperties) {
  auto manager = makeManager();
  ASSERT_TRUE(manager->startDiagnosticLoggingSession());
  const std::string path = manager->logFileFullPath();
  EXPECT_EQ(fs::path(path).parent_path(), callDir());
  EXPECT_TRUE(std::regex_match(fs::path(path).filename().string(),
                               std::regex(R"(diagnostic\.call\.log\.\d{4}\.\d\d\.\d\d_\d\d\.\d\d\.\d\d\.\d{3}\.log)")))
      << path;
  EXPECT_TRUE(logged("Writing diagnostic log to:[" + path + "]"));

  // A second start is refused; the first session goes on.
  EXPECT_FALSE(manager->startDiagnosticLoggingSession());
  EXPECT_TRUE(logged("Asked to start a diagnostic logging session when one is already ongoing - Ignoring request."));
  EXPECT_EQ(manager->logFileFullPath(), path);

  RTC_LOG(LS_INFO) << "media engine says hello";
  RTC_LOG(LS_VERBOSE) << "too chatty";
  manager->logPropertyWithName("is_audio_only_mode", "1");
  manager->logPropertyWithName("custom", "value");
  EXPECT_EQ(manager->properties().at("participant_log_id"), "plid-1");
  EXPECT_EQ(manager->properties().at("local_session_id"), "<null>");
  EXPECT_TRUE(logged("Property: local_session_id == "));

  auto text = manager->diagnosticLogContents();
  ASSERT_TRUE(text);
  for (const char* line : {"--- DIAGNOSTIC TOLVANE LOG ---", "### Start [", "OS version: ", "Has back camera: NO",
                           "Device CPUs: ", "Number of Active Cellular Services: 0", "media engine says hello"}) {
    EXPECT_THAT(*text, HasSubstr(line));
  }
  EXPECT_THAT(*text, Not(HasSubstr("too chatty")));
  EXPECT_LT(text->find("--- DIAGNOSTIC TOLVANE LOG ---"), text->find("media engine says hello"));

  ASSERT_TRUE(manager->stopAndSaveDiagnosticLoggingSession());
  EXPECT_FALSE(manager->isRunning());
  RTC_LOG(LS_INFO) << "after the session";
  EXPECT_THAT(BOJLoggingTestRead(path), Not(HasSubstr("after the session")));

  const BOJLoggingManager::Properties saved = {
      {"participant_log_id", "plid-1"}, {"local_session_id", "<null>"}, {"custom", "value"}};
  EXPECT_EQ(BOJLoggingManager::mostRecentDiagnosticPropertiesForTumoID("acct", std::nullopt), saved);
  auto stored = platform::storage::UserDefaults::standard()->dictionaryForKey(path);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->count("is_audio_only_mode"), 0u);
  EXPECT_EQ(BOJLoggingManager::mostRecentDiagnosticLogContentsForTumoID("acct", std::nullopt), text.value() + "");
  EXPECT_EQ(manager->diagnosticLogContents(), BOJLoggingTestRead(path));

  EXPECT_FALSE(manager->stopAndSaveDiagnosticLoggingSession());
  EXPECT_TRUE(logged("No diagnostic logging in progress."));

  // The saved file outlives its manager.
  manager.reset();
  EXPECT_TRUE(fs::exists(path));
}

TEST_F(BOJLoggingManagerTest, FileNeverExceedsMaxLogSizeAndKeepsItsBeginning) {
  constexpr uint64_t kMax = 8192;
  auto manager = makeManager(kMax);
  ASSERT_TRUE(manager->startDiagnosticLoggingSession());
  for (int i = 0; i < 400; ++i) RTC_LOG(LS_INFO) << "filler line number " << i;
  RTC_LOG(LS_INFO) << "the newest line";
  auto text = manager->diagnosticLogContents();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->size(), kMax);
  EXPECT_THAT(text->substr(0, kMax / 2), HasSubstr("--- DIAGNOSTIC TOLVANE LOG ---"));
  EXPECT_THAT(text->substr(kMax / 2), HasSubstr("the newest line"));
  ASSERT_TRUE(manager->stopAndSaveDiagnosticLoggingSession());
  EXPECT_EQ(fs::file_size(manager->logFileFullPath()), kMax);
}

TEST_F(BOJLoggingManagerTest, CancelAndDestructionDeleteTheRunningSession) {
  auto manager = makeManager();
  ASSERT_TRUE(manager->startDiagnosticLoggingSession());
  const std::string cancelled = manager->logFileFullPath();
  ASSERT_TRUE(manager->cancelAndDeleteDiagnosticLoggingSession());
  EXPECT_FALSE(fs::exists(cancelled));
  EXPECT_TRUE(manager->properties().empty());
  EXPECT_EQ(manager->diagnosticLogContents(), std::nullopt);
  EXPECT_TRUE(logged("File [" + cancelled + "] has already been deleted."));
  EXPECT_TRUE(manager->cancelAndDeleteDiagnosticLoggingSession());

  ASSERT_TRUE(manager->startDiagnosticLoggingSession());
  const std::string unsaved = manager->logFileFullPath();
  manager.reset();
  EXPECT_FALSE(fs::exists(unsaved));
  EXPECT_EQ(BOJLoggingManager::mostRecentDiagnosticLogContentsForTumoID("acct", std::nullopt), std::nullopt);

  auto fresh = makeManager();
  EXPECT_EQ(fresh->diagnosticLogContents(), std::nullopt);
  EXPECT_TRUE(logged("Diagnostic logging not started. No log contents to load."));
}

TEST_F(BOJLoggingManagerTest, ReleaseOffTheMainThreadDeletesTheSessionThroughTheMainQueue) {
  auto manager = makeManager();
  ASSERT_TRUE(manager->startDiagnosticLoggingSession());
  const std::string path = manager->logFileFullPath();
  std::atomic<bool> released{false};
  std::thread releaser([m = std::move(manager), &released]() mutable {
    m.reset();
    released = true;
  });
  EXPECT_TRUE(platform::dispatch::MainRunLoop::runUntil([&] { return released.load(); }));
  releaser.join();
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(BOJLoggingManagerTest, CleanUpKeepsNewestInactiveAndActiveLogs) {
  ASSERT_TRUE(fs::create_directories(callDir()));
  const std::string old[] = {"diagnostic.call.log.2020.01.01_10.00.00.000.log",
                             "diagnostic.call.log.2020.01.01_09.00.00.000.log",
                             "diagnostic.call.log.2020.01.02_10.00.00.000.log",
                             "diagnostic.call.log.2020.01.03_10.00.00.000.log"};
  auto defaults = platform::storage::UserDefaults::standard();
  for (const auto& name : old) {
    BOJLoggingTestWrite(callDir() / name, "old log " + name);
    defaults->setDictionary((callDir() / name).string(), {{"k", platform::storage::PropertyValue(name)}});
  }
  BOJLoggingTestWrite(callDir() / "unrelated.diagnostic.call.log", "kept");

  auto manager = makeManager();
  ASSERT_TRUE(manager->startDiagnosticLoggingSession());
  const std::string active = fs::path(manager->logFileFullPath()).filename().string();
  EXPECT_EQ(filesIn(callDir()),
            (std::vector<std::string>{"diagnostic.call.log.2020.01.03_10.00.00.000.log", active,
                                      "unrelated.diagnostic.call.log"}));
  EXPECT_FALSE(defaults->dictionaryForKey((callDir() / old[0]).string()));
  EXPECT_TRUE(defaults->dictionaryForKey((callDir() / old[3]).string()));

  // The active file is the most recent; its properties are the live ones.
  defaults->setDictionary(manager->logFileFullPath(), {{"stale", platform::storage::PropertyValue("yes")}});
  manager->logPropertyWithName("live", "");
  auto props = BOJLoggingManager::mostRecentDiagnosticPropertiesForTumoID("acct", std::nullopt);
  ASSERT_TRUE(props);
  EXPECT_EQ(props->at("live"), "<null>");
  EXPECT_EQ(props->count("stale"), 0u);
  EXPECT_EQ(BOJLoggingManager::cleanUpAndGetPathToMostRecentLogForTumoID("acct", std::nullopt,
                                                                          BOJDiagnosticLogType::kCallLog),
            manager->logFileFullPath());

  // Once stopped, only the newest inactive file (this one) survives.
  ASSERT_TRUE(manager->stopAndSaveDiagnosticLoggingSession());
  EXPECT_EQ(filesIn(callDir()), (std::vector<std::string>{active, "unrelated.diagnostic.call.log"}));
}

TEST_F(BOJLoggingManagerTest, MostRecentLogHonoursTheAgeLimit) {
  ASSERT_TRUE(fs::create_directories(callDir()));
  const fs::path path = callDir() / "diagnostic.call.log.2021.05.05_10.00.00.000.log";
  BOJLoggingTestWrite(path, "an old call");
  const auto now = std::chrono::system_clock::now();
  fs::last_write_time(path, std::chrono::file_clock::from_sys(now - std::chrono::hours(2)));
  const struct {
    const char* name;
    std::optional<BOJLoggingManager::Date> limit;
    bool found;
  } cases[] = {
      {"no limit", std::nullopt, true},
      {"limit before the file", now - std::chrono::hours(3), true},
      {"limit after the file", now - std::chrono::hours(1), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BOJLoggingManager::mostRecentDiagnosticLogContentsForTumoID("acct", c.limit),
              c.found ? std::optional<std::string>("an old call") : std::nullopt);
    EXPECT_EQ(BOJLoggingManager::cleanUpAndGetPathToMostRecentLogForTumoID("acct", c.limit,
                                                                            BOJDiagnosticLogType::kCallLog),
              c.found ? std::optional<std::string>(path.string()) : std::nullopt);
  }
  EXPECT_FALSE(BOJLoggingManager::isLogFile((callDir() / "missing.log").string(), now));
}

TEST_F(BOJLoggingManagerTest, BadLogFilesGiveNothingWithALogLine) {
  const struct {
    const char* name;
    std::function<void(const fs::path& dir)> arrange;
    const char* logLine;
  } cases[] = {
      {"no directory", [](const fs::path&) {}, "Error enumerating logs directory ["},
      {"empty directory", [](const fs::path& dir) { fs::create_directories(dir); }, "No log files."},
      {"not UTF-8",
       [](const fs::path& dir) {
         fs::create_directories(dir);
         BOJLoggingTestWrite(dir / "diagnostic.call.log.2022.01.01_00.00.00.000.log", "cut \xE2\x82");
       },
       "Failed to get contents of diagnostic file ["},
      {"a directory in the way",
       [](const fs::path& dir) { fs::create_directories(dir / "diagnostic.call.log.2022.01.01_00.00.00.000.log"); },
       "Failed to get contents of diagnostic file ["},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    fs::remove_all(platform::storage::userCachesDirectory(), ec);
    c.arrange(callDir());
    EXPECT_EQ(BOJLoggingManager::mostRecentDiagnosticLogContentsForTumoID("acct", std::nullopt), std::nullopt);
    EXPECT_TRUE(logged(c.logLine));
  }
  EXPECT_EQ(BOJLoggingManagerHelper::contentsOfBinaryLogFileAtPath(""), std::nullopt);
  EXPECT_TRUE(logged("Failed to get binary contents of log file as path was nil"));

  // A file where the account's directory should be.
  std::error_code ec;
  fs::remove_all(platform::storage::userCachesDirectory(), ec);
  fs::create_directories(callDir().parent_path());
  BOJLoggingTestWrite(callDir(), "squatter");
  auto manager = makeManager();
  EXPECT_FALSE(manager->startDiagnosticLoggingSession());
  EXPECT_TRUE(logged("Unexpected! File exists with the same name as ["));
  EXPECT_EQ(BOJLoggingTestRead(callDir()), "squatter");
}

TEST_F(BOJLoggingManagerTest, RtcEventLogIsReturnedGzipped) {
  EXPECT_EQ(BOJLoggingManager::mostRecentRTCEventLogContentsForTumoID("acct"), std::nullopt);
  EXPECT_TRUE(logged("as no bytes were found at that path"));

  auto first = BOJLoggingManager::uniqueRTCEventLogFilenameForTumoID("acct");
  ASSERT_TRUE(first);
  EXPECT_EQ(fs::path(*first).parent_path(), rtcDir());
  EXPECT_THAT(fs::path(*first).filename().string(), ::testing::StartsWith("diagnostic.rtcevent.log."));
  BOJLoggingTestWrite(*first, "");
  EXPECT_EQ(BOJLoggingManager::mostRecentRTCEventLogContentsForTumoID("acct"), std::nullopt);

  std::string bytes(3000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  BOJLoggingTestWrite(*first, bytes);
  auto gz = BOJLoggingManager::mostRecentRTCEventLogContentsForTumoID("acct");
  ASSERT_TRUE(gz);
  ASSERT_GE(gz->size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>((*gz)[0]), 0x1f);
  EXPECT_EQ(static_cast<unsigned char>((*gz)[1]), 0x8b);
  EXPECT_EQ(BOJLoggingTestGunzip(*gz), bytes);
}

TEST_F(BOJLoggingManagerTest, LogIdEventsSetPropertiesOnTheMainQueue) {
  auto manager = makeManager();
  ASSERT_TRUE(manager->startDiagnosticLoggingSession());
  ASSERT_EQ(source_->subscriptions_.size(), 2u);
  for (const auto& s : source_->subscriptions_) EXPECT_TRUE(s.queue);

  const struct {
    const char* name;
    BOJLoggingManagerLogIDSource::Event event;
    std::string FakeLoggingLogIDSource::*field;
    const char* property;
  } cases[] = {
      {"session", BOJLoggingManagerLogIDSource::Event::kActiveSessionInfoUpdated,
       &FakeLoggingLogIDSource::activeSessionID_, "cloud_session_id"},
      {"tolvane id", BOJLoggingManagerLogIDSource::Event::kTolvaneIDUpdated, &FakeLoggingLogIDSource::tolvaneID_,
       "tolvane_id"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (*source_).*c.field = "";
    source_->publish(c.event);
    platform::dispatch::MainRunLoop::runUntilIdle();
    EXPECT_EQ(manager->properties().count(c.property), 0u);

    (*source_).*c.field = "id-42";
    source_->publish(c.event);
    EXPECT_EQ(manager->properties().count(c.property), 0u) << "written before the main queue ran";
    platform::dispatch::MainRunLoop::runUntilIdle();
    EXPECT_EQ(manager->properties().at(c.property), "id-42");
  }
}

}  // namespace
