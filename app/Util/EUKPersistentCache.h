#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/Async/Error.h"
#include "app/Util/EUKCache.h"
#include "app/Util/EUKPersistentCacheFiles.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/storage/FileLock.h"
#include "platform/storage/NotificationCenter.h"
#include "platform/storage/PropertyValue.h"

// A byte cache with a memory tier and a disk tier, each bounded in bytes,
// with an optional time to live. Entries are evicted by recency (reads count
// with retention policy 0, only stores with any other policy); once an entry
// is older than the time to live, it and every older entry go. The metadata
// file is rewritten at most every 15 seconds (on the shared background queue
// "com.zintra.EUKPersistentCache"), or at backgrounding and termination;
// data files are deleted at the next metadata save. File formats:
// EUKPersistentCacheFiles.h.
//
// Every operation runs under the cache's own lock, file access included.
class EUKPersistentCache : public EUKCache<platform::storage::Data>,
                           public std::enable_shared_from_this<EUKPersistentCache> {
 public:
  using Data = platform::storage::Data;
  using Ptr = std::shared_ptr<EUKPersistentCache>;

  static constexpr uint64_t kDefaultDiskCapacity = 1'048'576;
  static constexpr uint64_t kDefaultCacheDiskCapacity = 104'857'600;
  static constexpr std::chrono::seconds kMetadataSaveDelay{15};

  // The cache registered under |name| (made on first use in the directory
  // createPersistentCacheWithName gives); nullptr for an empty name or when
  // the directory cannot be made (|error| then says why). Shared caches live
  // for the rest of the process.
  static Ptr sharedCacheWithName(const std::string& name, std::optional<Error>* error = nullptr);
  // Creates <user caches>/EUKPersistentCache/<name>. The name must be a plain
  // file name.
  static std::optional<std::filesystem::path> createPersistentCacheWithName(const std::string& name,
                                                                           std::optional<Error>* error = nullptr);
  // A cache on |path|; when |path| is not a directory the cache runs in
  // memory only (disk capacity 0) and logs why.
  static Ptr initWithDiskPath(std::filesystem::path path);
  // The "DefaultPersistentCache" cache with a 100 MiB disk capacity; the size
  // is ignored.
  static Ptr initWithCacheSize(uint64_t ignoredSize);

  static platform::dispatch::QueuePtr metadataQueue();
  static void resetSharedCachesForTesting();

  ~EUKPersistentCache() override;

  uint64_t retentionPolicy();
  void setRetentionPolicy(uint64_t policy);
  uint64_t memoryCapacity();
  void setMemoryCapacity(uint64_t bytes);
  uint64_t diskCapacity();
  void setDiskCapacity(uint64_t bytes);
  // Seconds; 0 means entries never expire.
  double timeToLive();
  void setTimeToLive(double seconds);
  uint64_t currentMemoryUsage();
  uint64_t currentDiskUsage();

  std::optional<Data> cachedDataForKey(const std::string& key);
  // When the entry was last used (empty also when it has just expired).
  std::optional<platform::dispatch::WallTime> timestampForKey(const std::string& key);
  // Whether the data was kept in at least one tier. No data removes the
  // entry. Data too large for both tiers (or that could be kept nowhere)
  // leaves the previous entry in place.
  bool storeCachedData(const std::optional<Data>& data, const std::string& key);
  void removeCachedDataForKey(const std::string& key);
  void removeAllCachedDataFromMemory();
  // Also saves the metadata at once.
  void removeAllCachedDataFromDisk();
  void removeAllCachedData();
  void saveMetaDataToDiskIfNeeded();

  // EUKCache
  void flush() override { removeAllCachedData(); }
  std::optional<Data> objectForKey(const std::string& key) override { return cachedDataForKey(key); }
  void setObject(const Data& object, const std::string& key) override { storeCachedData(object, key); }
  void removeObjectForKey(const std::string& key) override { removeCachedDataForKey(key); }
  void removeAllObjects() override { removeAllCachedData(); }
  std::vector<std::string> allKeys() override;
  uint64_t cacheSize() override;
  uint64_t count() override;

  const std::filesystem::path& path() const { return path_; }
  bool isMetaDataDirty();

 private:
  explicit EUKPersistentCache(std::filesystem::path path);
  void start();

  std::filesystem::path dataFilePath(const std::string& fileName) const { return path_ / fileName; }
  void updateLastAccess(EUKPersistentCacheEntry& entry);
  bool removeFromMemory(const std::string& key);
  bool removeFromDisk(const std::string& key);
  bool pruneForIncomingData(uint64_t size, bool isInDiskCache);
  bool isExpired(const EUKPersistentCacheEntry& entry, platform::dispatch::WallTime now) const;
  void markMetaDataAsDirty();
  void saveMetaDataToDisk();
  void writeCapacities();
  void readCapacitiesFromDisk();
  void readMetaDataFromDisk();
  void sweepUnknownFiles();

  const std::filesystem::path path_;
  std::recursive_mutex mutex_;
  EUKPersistentCacheMetadata metaDataCache_;
  std::unordered_map<std::string, Data> memoryCache_;
  std::set<std::filesystem::path> filesToDelete_;
  uint64_t retentionPolicy_ = 0;
  uint64_t memoryCapacity_ = 0;
  uint64_t diskCapacity_ = kDefaultDiskCapacity;
  double timeToLive_ = 0;
  uint64_t currentMemoryUsage_ = 0;
  uint64_t currentDiskUsage_ = 0;
  uint64_t sequenceNumber_ = 0;
  bool isMetaDataDirty_ = false;
  bool diskless_ = false;
  // Held while this cache owns its directory; only the owner sweeps.
  std::optional<platform::storage::FileLock> directoryLock_;
  std::vector<platform::storage::NotificationObserverToken> observers_;
};
