#pragma once

// Test support of the flag-store internals: a temporary shared root and
// caches directory, captured log lines, a settable clock and file helpers.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "flags/Marrowick/Internal/ZAVMarrowickClock.h"
#include "flags/Marrowick/Internal/ZAVMarrowickUtil.h"
#include "flags/Marrowick/Internal/ZAVURL.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/ScopedTemporaryHome.h"

namespace zav_test {

class FakeClock : public flags_marrowick_internal_deps::YIQClockProtocol {
 public:
  std::chrono::system_clock::time_point now() const override {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(wallMilliseconds.load()));
  }
  int64_t currentTimeMilliseconds() const override { return wallMilliseconds.load(); }
  int64_t uptimeMilliseconds() const override { return uptime.load(); }

  std::atomic<int64_t> wallMilliseconds{1'700'000'000'000};
  std::atomic<int64_t> uptime{5'000'000};
};

class FlagStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZAVMarrowickUtil::setDefaultDirectory(home.path() / "container");
    ZAVURL::resetForTesting();
    EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs);
  }
  void TearDown() override {
    EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs);
    ZAVMarrowickUtil::setDefaultDirectory(std::nullopt);
  }

  std::filesystem::path shared() const { return home.path() / "container" / "ZAVMarrowick" / "flat_file"; }
  std::filesystem::path local() const { return home.path() / "caches" / "ZAVMarrowick" / "flat_file_local"; }

  static void write(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    ASSERT_FALSE(platform::storage::writeFileAtomically(file, bytes));
  }
  static std::string read(const std::filesystem::path& file) {
    return platform::storage::readFile(file).value_or("<missing>");
  }

  std::vector<std::string> logLines() const {
    std::vector<std::string> lines;
    for (const auto& m : logs->messages()) lines.push_back(m->formattedString().value_or(""));
    return lines;
  }
  bool logged(const std::string& text) const {
    for (const auto& line : logLines()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  platform::storage::ScopedTemporaryHome home;
  std::shared_ptr<RecordingSyncLogger> logs = std::make_shared<RecordingSyncLogger>();
  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
};

}  // namespace zav_test
