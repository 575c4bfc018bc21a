#include "orvandakit/Resources/Strings/LocalizedText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/bundle/MainBundle.h"

namespace orvandakit {
namespace {

std::atomic<int> lookups{0};
std::atomic<const char*> language{"en"};

// Answers "<language>:<key>" and counts its calls.
std::string countingLookup(std::string_view key, std::string_view, std::string_view, std::string_view) {
  ++lookups;
  std::this_thread::yield();
  return std::string(language.load()) + ":" + std::string(key);
}

class LocalizedTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lookups = 0;
    language = "en";
    LocalizedText::setLookupForTesting(&countingLookup);
  }
  void TearDown() override { LocalizedText::setLookupForTesting(nullptr); }
};

TEST_F(LocalizedTextTest, ConcurrentFirstReadsLookUpOnce) {
  LocalizedText cell("Knocking_admit", "OrvandaKit", "Admit", "");
  std::atomic<bool> go{false};
  std::vector<std::string> seen(16);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      seen[i] = cell.text();
    });
  }
  go = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(lookups, 1);
  for (const auto& text : seen) EXPECT_EQ(text, "en:Knocking_admit");
}

TEST_F(LocalizedTextTest, LanguageSwitchAfterReadKeepsTextAndCellsAreIndependent) {
  LocalizedText read("a", "OrvandaKit", "A", "");
  LocalizedText unread("b", "OrvandaKit", "B", "");
  EXPECT_EQ(read.text(), "en:a");
  language = "de";
  EXPECT_EQ(read.text(), "en:a");
  EXPECT_EQ(unread.text(), "de:b");
  EXPECT_EQ(lookups, 2);
}

TEST(LocalizedTextBundleTest, ReadsTheTableAndMissingKeysReadAsKeys) {
  const auto dir = std::filesystem::temp_directory_path() / ("localized-text-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "OrvandaKit.json") << R"json({"youWithPronounsFormat": "You (%@)"})json";
  platform::bundle::MainBundle::setMainResourcesDirectory(dir);
  LocalizedText present("youWithPronounsFormat", "OrvandaKit", "You (%@)", "");
  LocalizedText missing("Knocking_admit", "OrvandaKit", "Admit", "");
  EXPECT_EQ(present.text(), "You (%@)");
  EXPECT_EQ(missing.text(), "Knocking_admit");
  platform::bundle::MainBundle::setMainResourcesDirectory(std::nullopt);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orvandakit
