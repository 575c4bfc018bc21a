#include "app/Util/EUKPersistentCache.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "app/Util/EUKPersistentCacheFiles.h"
#include "platform/dispatch/Clock.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/NotificationCenter.h"
#include "platform/storage/ScopedTemporaryHome.h"

namespace {
namespace fs = std::filesystem;
using Data = EUKPersistentCache::Data;
using platform::storage::readFile;
using platform::storage::writeFileAtomically;

Data bytes(size_t n, uint8_t fill = 'x') { return Data(n, fill); }

class PersistentCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir); }

  EUKPersistentCache::Ptr open() { return EUKPersistentCache::initWithDiskPath(dir); }

  // Runs the deferred metadata save, as 15 seconds passing would.
  void runDeferredSave() {
    clock->advance(EUKPersistentCache::kMetadataSaveDelay);
    EUKPersistentCache::metadataQueue()->sync([] {});
  }

  std::vector<std::string> dataFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
      std::string name = e.path().filename().string();
      if (name != "metadata" && name != "capacity" && name != "lock") names.push_back(name);
    }
    return names;
  }

  void writeMetadata(const std::string& entriesJson) {
    ASSERT_FALSE(writeFileAtomically(
        dir / "metadata", "{\"format\":\"EUKPersistentCache.metadata\",\"version\":1,\"entries\":" + entriesJson + "}"));
  }

  static std::string entryJson(const std::string& key, size_t size, uint64_t lastAccess, const std::string& fileName) {
    return "\"" + key + "\":{\"key\":\"" + key + "\",\"size\":" + std::to_string(size) +
           ",\"lastAccess\":" + std::to_string(lastAccess) + ",\"lastAccessTime\":1700000000,\"fileName\":\"" +
           fileName + "\"}";
  }

  platform::storage::ScopedTemporaryHome home;
  platform::dispatch::ScopedManualClock clock;
  fs::path dir = home.path() / "cache";
};

TEST_F(PersistentCacheTest, DefaultsKeepDataOnDiskOnly) {
  auto cache = open();
  EXPECT_EQ(0u, cache->memoryCapacity());
  EXPECT_EQ(1'048'576u, cache->diskCapacity());
  EXPECT_TRUE(cache->storeCachedData(bytes(10), "k"));
  EXPECT_TRUE(cache->storeCachedData(Data{}, "empty"));
  EXPECT_EQ(0u, cache->currentMemoryUsage());
  EXPECT_EQ(10u, cache->currentDiskUsage());
  EXPECT_EQ(bytes(10), cache->cachedDataForKey("k"));
  EXPECT_EQ(0u, cache->currentMemoryUsage());
  EXPECT_EQ(Data{}, cache->cachedDataForKey("empty"));
  EXPECT_FALSE(cache->cachedDataForKey("missing"));
  EXPECT_EQ(2u, cache->count());
  EXPECT_EQ(1'048'576u, cache->cacheSize());
}

TEST_F(PersistentCacheTest, MetadataSaveIsDeferredAndBatched) {
  auto cache = open();
  cache->storeCachedData(bytes(1), "a");
  cache->storeCachedData(bytes(2), "b");
  EXPECT_TRUE(cache->isMetaDataDirty());
  EXPECT_FALSE(fs::exists(dir / "metadata"));
  clock->advance(std::chrono::seconds(14));
  EUKPersistentCache::metadataQueue()->sync([] {});
  EXPECT_FALSE(fs::exists(dir / "metadata"));
  runDeferredSave();
  EXPECT_TRUE(fs::exists(dir / "metadata"));
  EXPECT_FALSE(cache->isMetaDataDirty());

  cache.reset();
  auto reopened = open();
  EXPECT_EQ(2u, reopened->count());
  EXPECT_EQ(bytes(2), reopened->cachedDataForKey("b"));
}

TEST_F(PersistentCacheTest, BackgroundingSavesAtOnce) {
  auto cache = open();
  cache->storeCachedData(bytes(1), "a");
  platform::storage::NotificationCenter::defaultCenter().post(
      platform::storage::kApplicationDidEnterBackgroundNotification);
  EXPECT_TRUE(fs::exists(dir / "metadata"));
  EXPECT_FALSE(cache->isMetaDataDirty());
}

TEST_F(PersistentCacheTest, ExpiredEntryIsMissingAndItsFileGoesAtNextSave) {
  auto cache = open();
  cache->setTimeToLive(60);
  cache->storeCachedData(bytes(5), "old");
  runDeferredSave();
  ASSERT_EQ(1u, dataFiles().size());
  clock->advance(std::chrono::seconds(61));
  EXPECT_FALSE(cache->timestampForKey("old"));
  EXPECT_FALSE(cache->cachedDataForKey("old"));
  EXPECT_EQ(0u, cache->count());
  EXPECT_EQ(1u, dataFiles().size());
  runDeferredSave();
  EXPECT_TRUE(dataFiles().empty());
}

TEST_F(PersistentCacheTest, StoringAgainReplacesDataAndDeletesOldFileAtSave) {
  auto cache = open();
  cache->storeCachedData(bytes(3, 'a'), "k");
  cache->storeCachedData(bytes(4, 'b'), "k");
  EXPECT_EQ(bytes(4, 'b'), cache->cachedDataForKey("k"));
  EXPECT_EQ(4u, cache->currentDiskUsage());
  EXPECT_EQ(2u, dataFiles().size());
  cache->saveMetaDataToDiskIfNeeded();
  EXPECT_EQ(1u, dataFiles().size());
}

TEST_F(PersistentCacheTest, DataTooLargeForDiskStaysInMemoryUntilMemoryWarning) {
  auto cache = open();
  cache->setDiskCapacity(10);
  cache->setMemoryCapacity(100);
  EXPECT_TRUE(cache->storeCachedData(bytes(50), "big"));
  EXPECT_EQ(50u, cache->currentMemoryUsage());
  EXPECT_TRUE(dataFiles().empty());
  EXPECT_EQ(bytes(50), cache->cachedDataForKey("big"));
  platform::storage::NotificationCenter::defaultCenter().post(
      platform::storage::kApplicationDidReceiveMemoryWarningNotification);
  EXPECT_EQ(0u, cache->count());
  EXPECT_TRUE(cache->allKeys().empty());
  EXPECT_EQ(0u, cache->currentMemoryUsage());
}

TEST_F(PersistentCacheTest, DataTooLargeForBothTiersLeavesOldEntry) {
  auto cache = open();
  cache->setDiskCapacity(10);
  cache->setMemoryCapacity(5);
  ASSERT_TRUE(cache->storeCachedData(bytes(8, 'o'), "k"));
  EXPECT_FALSE(cache->storeCachedData(bytes(11, 'n'), "k"));
  EXPECT_EQ(bytes(8, 'o'), cache->cachedDataForKey("k"));
  EXPECT_EQ(8u, cache->currentDiskUsage());
}

TEST_F(PersistentCacheTest, FailedDiskWriteWithoutMemoryRoomLeavesOldEntry) {
  auto cache = open();
  ASSERT_TRUE(cache->storeCachedData(bytes(8, 'o'), "k"));
  // The directory is briefly gone, so the new data file cannot be written.
  fs::rename(dir, home.path() / "away");
  EXPECT_FALSE(cache->storeCachedData(bytes(8, 'n'), "k"));
  fs::rename(home.path() / "away", dir);
  EXPECT_EQ(bytes(8, 'o'), cache->cachedDataForKey("k"));
  EXPECT_EQ(8u, cache->currentDiskUsage());
}

TEST_F(PersistentCacheTest, PruningKeepsMostRecentAndReadsCountOnlyWithPolicyZero) {
  for (uint64_t policy : {0u, 1u}) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto cache = open();
    cache->setRetentionPolicy(policy);
    cache->setDiskCapacity(30);
    cache->storeCachedData(bytes(10), "a");
    cache->storeCachedData(bytes(10), "b");
    cache->storeCachedData(bytes(10), "c");
    cache->cachedDataForKey("a");
    cache->storeCachedData(bytes(10), "d");
    auto keys = cache->allKeys();
    std::sort(keys.begin(), keys.end());
    if (policy == 0) {
      EXPECT_EQ((std::vector<std::string>{"a", "c", "d"}), keys);
    } else {
      EXPECT_EQ((std::vector<std::string>{"b", "c", "d"}), keys);
    }
    EXPECT_EQ(30u, cache->currentDiskUsage());
  }
}

TEST_F(PersistentCacheTest, ShrinkingDiskCapacityEvictsOldest) {
  auto cache = open();
  cache->storeCachedData(bytes(10), "a");
  cache->storeCachedData(bytes(10), "b");
  cache->setDiskCapacity(15);
  EXPECT_EQ(std::vector<std::string>{"b"}, cache->allKeys());
  cache->saveMetaDataToDiskIfNeeded();
  EXPECT_EQ(1u, dataFiles().size());
}

TEST_F(PersistentCacheTest, ReadFromDiskFillsMemoryWithinItsCapacity) {
  auto cache = open();
  cache->setMemoryCapacity(10);
  cache->storeCachedData(bytes(20), "big");
  cache->storeCachedData(bytes(6), "small");
  cache->removeAllCachedDataFromMemory();
  EXPECT_EQ(2u, cache->count());
  EXPECT_EQ(bytes(6), cache->cachedDataForKey("small"));
  EXPECT_EQ(6u, cache->currentMemoryUsage());
  EXPECT_EQ(bytes(20), cache->cachedDataForKey("big"));
  EXPECT_EQ(6u, cache->currentMemoryUsage());
}

TEST_F(PersistentCacheTest, CapacitiesPersist) {
  {
    auto cache = open();
    cache->setRetentionPolicy(2);
    cache->setMemoryCapacity(7);
    cache->setDiskCapacity(99);
    cache->setTimeToLive(1.5);
  }
  auto cache = open();
  EXPECT_EQ(2u, cache->retentionPolicy());
  EXPECT_EQ(7u, cache->memoryCapacity());
  EXPECT_EQ(99u, cache->diskCapacity());
  EXPECT_EQ(1.5, cache->timeToLive());
}

TEST_F(PersistentCacheTest, LoadKeepsValidEntriesAndIgnoresHostileFileNames) {
  fs::create_directories(home.path() / "outside");
  ASSERT_FALSE(writeFileAtomically(home.path() / "outside" / "victim", "precious"));
  ASSERT_FALSE(writeFileAtomically(dir / "good-file", "12345"));
  ASSERT_FALSE(writeFileAtomically(dir / "wrong-size", "12"));
  ASSERT_FALSE(writeFileAtomically(dir / "stray", "left over"));
  ASSERT_FALSE(writeFileAtomically(dir / "shared-file", "12345"));
  ASSERT_FALSE(writeFileAtomically(dir / ".metadata.tmp-abc", "crash leftover"));
  fs::create_directory(dir / "subdir");
  std::string entries = "{" + entryJson("good", 5, 7, "good-file") + "," +
                        entryJson("escape", 8, 1, "../outside/victim") + "," +
                        entryJson("absolute", 8, 1, (home.path() / "outside" / "victim").string()) + "," +
                        entryJson("self", 10, 1, "metadata") + "," + entryJson("dot", 1, 1, "..") + "," +
                        entryJson("missing", 3, 1, "no-such-file") + "," +
                        entryJson("mismatch", 5, 1, "wrong-size") + "," + entryJson("dup1", 5, 2, "shared-file") + "," +
                        entryJson("dup2", 5, 3, "shared-file") + "," +
                        "\"typed\":{\"key\":\"typed\",\"size\":\"5\",\"lastAccess\":1,\"lastAccessTime\":0}," +
                        "\"renamed\":{\"key\":\"other\",\"size\":1,\"lastAccess\":1,\"lastAccessTime\":0}" + "}";
  writeMetadata(entries);

  auto cache = open();
  EXPECT_EQ(std::vector<std::string>{"good"}, cache->allKeys());
  EXPECT_EQ(5u, cache->currentDiskUsage());
  EXPECT_EQ(Data({'1', '2', '3', '4', '5'}), cache->cachedDataForKey("good"));
  EXPECT_EQ("precious", readFile(home.path() / "outside" / "victim").value_or("?"));
  EXPECT_EQ(std::vector<std::string>{"good-file"}, [&] {
    auto names = dataFiles();
    std::erase(names, "subdir");
    return names;
  }());
  EXPECT_TRUE(fs::exists(dir / "subdir"));
  cache->removeAllCachedData();
  EXPECT_EQ("precious", readFile(home.path() / "outside" / "victim").value_or("?"));
  EXPECT_TRUE(fs::exists(dir / "metadata"));
}

TEST(PersistentCacheFilesTest, LastAccessTimeMustFitTheClock) {
  // The clock counts nanoseconds in 64 bits: about +-9.22e9 seconds.
  const std::pair<const char*, bool> cases[] = {
      {"0", true},      {"-1.5", true},    {"9.2e9", true},   {"-9.2e9", true},   {"9.3e9", false},
      {"-9.3e9", false}, {"1e10", false},  {"-1e10", false},  {"9.9e10", false},  {"1e11", false},
      {"1e300", false}, {"-1e300", false},
  };
  for (const auto& [seconds, kept] : cases) {
    SCOPED_TRACE(seconds);
    auto metadata = EUKPersistentCacheDecodeMetadata(
        std::string("{\"format\":\"EUKPersistentCache.metadata\",\"version\":1,\"entries\":{\"k\":{\"key\":\"k\",") +
        "\"size\":1,\"lastAccess\":1,\"lastAccessTime\":" + seconds + "}}}");
    ASSERT_TRUE(metadata);
    ASSERT_EQ(metadata->count("k"), kept ? 1u : 0u);
    if (kept) {
      EXPECT_DOUBLE_EQ(std::chrono::duration<double>(metadata->at("k").lastAccessTime.time_since_epoch()).count(),
                       std::stod(seconds));
    }
  }
}

TEST(PersistentCacheFilesTest, KeysAndFileNamesThatAreNotUTF8AreDropped) {
  // Written back they would name another key or another file.
  const std::pair<std::string, std::string> cases[] = {
      {"k", "ok-file"}, {"k\xb7", "ok-file"}, {"k", "0F'C2\xcd" "B4E"}, {"\\udc00", "ok-file"}};
  for (const auto& [key, fileName] : cases) {
    SCOPED_TRACE(key + " " + fileName);
    auto metadata = EUKPersistentCacheDecodeMetadata(
        "{\"format\":\"EUKPersistentCache.metadata\",\"version\":1,\"entries\":{\"" + key + "\":{\"key\":\"" + key +
        "\",\"size\":1,\"lastAccess\":1,\"lastAccessTime\":0,\"fileName\":\"" + fileName + "\"}}}");
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->size(), key == "k" && fileName == "ok-file" ? 1u : 0u);
  }
}

TEST_F(PersistentCacheTest, MalformedMetadataStartsEmptyAndSweepsData) {
  for (const char* text : {"not json", "{\"entries\":{}}", "{\"format\":\"EUKPersistentCache.metadata\",\"version\":2,\"entries\":{}}"}) {
    ASSERT_FALSE(writeFileAtomically(dir / "orphan", "x"));
    ASSERT_FALSE(writeFileAtomically(dir / "metadata", text));
    auto cache = open();
    EXPECT_EQ(0u, cache->count()) << text;
    EXPECT_TRUE(dataFiles().empty()) << text;
  }
  ASSERT_FALSE(writeFileAtomically(dir / "capacity", "{\"disk\":-1}"));
  EXPECT_EQ(EUKPersistentCache::kDefaultDiskCapacity, open()->diskCapacity());
  ASSERT_FALSE(writeFileAtomically(dir / "capacity", "{\"memory\":5}"));
  auto cache = open();
  EXPECT_EQ(5u, cache->memoryCapacity());
  EXPECT_EQ(0u, cache->diskCapacity());  // a missing value reads as 0
}

TEST_F(PersistentCacheTest, SecondCacheOnOpenDirectoryDoesNotSweep) {
  auto first = open();
  // Another program's data file whose metadata is not saved yet.
  ASSERT_FALSE(writeFileAtomically(dir / "unsaved", "x"));
  auto second = open();
  EXPECT_EQ(1u, dataFiles().size());
  first.reset();
  second.reset();
  auto third = open();
  EXPECT_TRUE(dataFiles().empty());
}

TEST_F(PersistentCacheTest, RecencyNumbersAreRenumberedBeforeOverflow) {
  ASSERT_FALSE(writeFileAtomically(dir / "f1", "a"));
  ASSERT_FALSE(writeFileAtomically(dir / "f2", "b"));
  writeMetadata("{" + entryJson("older", 1, 5, "f1") + "," +
                entryJson("newer", 1, UINT64_MAX - 1, "f2") + "}");
  auto cache = open();
  cache->setDiskCapacity(2);
  cache->storeCachedData(bytes(1), "next");
  // Renumbering kept the order: the oldest went to make room.
  auto keys = cache->allKeys();
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ((std::vector<std::string>{"newer", "next"}), keys);
  cache->storeCachedData(bytes(1), "last");
  keys = cache->allKeys();
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ((std::vector<std::string>{"last", "next"}), keys);
}

TEST_F(PersistentCacheTest, MissingDirectoryMeansDisklessCache) {
  auto cache = EUKPersistentCache::initWithDiskPath(home.path() / "absent");
  EXPECT_EQ(0u, cache->diskCapacity());
  cache->setMemoryCapacity(100);
  EXPECT_TRUE(cache->storeCachedData(bytes(10), "k"));
  EXPECT_EQ(bytes(10), cache->cachedDataForKey("k"));
  cache->saveMetaDataToDiskIfNeeded();
  EXPECT_FALSE(fs::exists(home.path() / "absent"));
}

TEST_F(PersistentCacheTest, SharedCachesLiveUnderUserCaches) {
  EUKPersistentCache::resetSharedCachesForTesting();
  std::optional<Error> error;
  auto a = EUKPersistentCache::sharedCacheWithName("images", &error);
  ASSERT_TRUE(a);
  EXPECT_FALSE(error);
  EXPECT_EQ(a, EUKPersistentCache::sharedCacheWithName("images"));
  EXPECT_EQ(home.path() / "caches" / "EUKPersistentCache" / "images", a->path());
  EXPECT_FALSE(EUKPersistentCache::sharedCacheWithName(""));
  EXPECT_FALSE(EUKPersistentCache::sharedCacheWithName("../escape", &error));
  ASSERT_TRUE(error);
  EXPECT_EQ("NSPOSIXErrorDomain", error->domain());
  auto byDefault = EUKPersistentCache::initWithCacheSize(1);
  EXPECT_EQ(104'857'600u, byDefault->diskCapacity());
  EXPECT_EQ(home.path() / "caches" / "EUKPersistentCache" / "DefaultPersistentCache", byDefault->path());
  EUKPersistentCache::resetSharedCachesForTesting();
}

}  // namespace
