#include "app/Util/EUKPersistentCache.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <map>
#include <random>

#include "app/Logging/EUKLog.h"
#include "platform/dispatch/Clock.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataRoot.h"

namespace fs = std::filesystem;
using platform::dispatch::WallTime;

namespace {

constexpr char kCachesFolderName[] = "EUKPersistentCache";
constexpr char kDefaultCacheName[] = "DefaultPersistentCache";

std::string makeUUIDString() {
  static std::mutex mutex;
  static std::mt19937_64 engine{std::random_device{}()};
  uint64_t high, low;
  {
    std::lock_guard<std::mutex> lock(mutex);
    high = engine();
    low = engine();
  }
  // Version 4, variant 1.
  high = (high & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;
  low = (low & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;
  char text[37];
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(high >> 32),
                static_cast<unsigned>((high >> 16) & 0xffff), static_cast<unsigned>(high & 0xffff),
                static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xffffffffffffULL));
  return text;
}

std::mutex& sharedCachesMutex() {
  static std::mutex m;
  return m;
}

std::map<std::string, EUKPersistentCache::Ptr>& sharedCaches() {
  static auto* caches = new std::map<std::string, EUKPersistentCache::Ptr>();
  return *caches;
}

WallTime now() { return platform::dispatch::clock().wallNow(); }

}  // namespace

// Creation ---------------------------------------------------------------------

std::optional<fs::path> EUKPersistentCache::createPersistentCacheWithName(const std::string& name,
                                                                         std::optional<Error>* error) {
  auto fail = [&](int code, const std::string& what) -> std::optional<fs::path> {
    if (error) *error = Error("NSPOSIXErrorDomain", code, {{kErrorLocalizedDescriptionKey, std::any(what)}});
    return std::nullopt;
  };
  if (!platform::storage::isPlainFileName(name)) return fail(EINVAL, "Cache name is not a plain file name");
  fs::path dir = platform::storage::userCachesDirectory() / kCachesFolderName / name;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir)) return fail(ec ? ec.value() : ENOTDIR, "Could not create the cache directory");
  return dir;
}

EUKPersistentCache::Ptr EUKPersistentCache::sharedCacheWithName(const std::string& name, std::optional<Error>* error) {
  if (name.empty()) return nullptr;
  std::lock_guard<std::mutex> lock(sharedCachesMutex());
  auto& caches = sharedCaches();
  if (auto it = caches.find(name); it != caches.end()) return it->second;
  auto dir = createPersistentCacheWithName(name, error);
  if (!dir) return nullptr;
  auto cache = initWithDiskPath(*dir);
  caches.emplace(name, cache);
  return cache;
}

void EUKPersistentCache::resetSharedCachesForTesting() {
  std::map<std::string, Ptr> dropped;
  std::lock_guard<std::mutex> lock(sharedCachesMutex());
  dropped.swap(sharedCaches());
}

EUKPersistentCache::Ptr EUKPersistentCache::initWithDiskPath(fs::path path) {
  Ptr cache(new EUKPersistentCache(std::move(path)));
  cache->start();
  return cache;
}

EUKPersistentCache::Ptr EUKPersistentCache::initWithCacheSize(uint64_t) {
  auto dir = createPersistentCacheWithName(kDefaultCacheName);
  auto cache = initWithDiskPath(dir.value_or(platform::storage::userCachesDirectory() / kCachesFolderName /
                                             kDefaultCacheName));
  cache->setDiskCapacity(kDefaultCacheDiskCapacity);
  return cache;
}

platform::dispatch::QueuePtr EUKPersistentCache::metadataQueue() {
  static const auto queue = platform::dispatch::DispatchQueue::create(
      "com.zintra.EUKPersistentCache",
      platform::dispatch::QueueAttributes::serial(platform::dispatch::QoS::Background));
  return queue;
}

EUKPersistentCache::EUKPersistentCache(fs::path path) : path_(std::move(path)) {}

void EUKPersistentCache::start() {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::error_code ec;
    if (fs::is_directory(path_, ec)) {
      readCapacitiesFromDisk();
      readMetaDataFromDisk();
    } else {
      diskless_ = true;
      diskCapacity_ = 0;
      EUK_LOG_ERROR("Path %@ is not a directory!  Trying to run cache in diskless mode, but the caller needs to fix this!",
                    path_.string());
    }
  }
  std::weak_ptr<EUKPersistentCache> weak = weak_from_this();
  auto& center = platform::storage::NotificationCenter::defaultCenter();
  auto save = [weak](const platform::storage::Notification&) {
    if (auto self = weak.lock()) self->saveMetaDataToDiskIfNeeded();
  };
  observers_.push_back(center.addObserver(platform::storage::kApplicationWillTerminateNotification, nullptr, nullptr, save));
  observers_.push_back(
      center.addObserver(platform::storage::kApplicationDidEnterBackgroundNotification, nullptr, nullptr, save));
  observers_.push_back(center.addObserver(platform::storage::kApplicationDidReceiveMemoryWarningNotification, nullptr,
                                          nullptr, [weak](const platform::storage::Notification&) {
                                            if (auto self = weak.lock()) self->removeAllCachedDataFromMemory();
                                          }));
}

EUKPersistentCache::~EUKPersistentCache() = default;

// Settings ----------------------------------------------------------------------

uint64_t EUKPersistentCache::retentionPolicy() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return retentionPolicy_;
}

void EUKPersistentCache::setRetentionPolicy(uint64_t policy) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (policy == retentionPolicy_) return;
  retentionPolicy_ = policy;
  writeCapacities();
}

uint64_t EUKPersistentCache::memoryCapacity() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return memoryCapacity_;
}

void EUKPersistentCache::setMemoryCapacity(uint64_t bytes) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (bytes == memoryCapacity_) return;
  memoryCapacity_ = bytes;
  writeCapacities();
  if (pruneForIncomingData(0, false)) {
    EUK_LOG_ERROR("Reducing memory capacity shouldn't affect disk.");
    markMetaDataAsDirty();
  }
}

uint64_t EUKPersistentCache::diskCapacity() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return diskCapacity_;
}

void EUKPersistentCache::setDiskCapacity(uint64_t bytes) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (bytes == diskCapacity_) return;
  diskCapacity_ = bytes;
  writeCapacities();
  if (pruneForIncomingData(0, false)) markMetaDataAsDirty();
}

double EUKPersistentCache::timeToLive() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return timeToLive_;
}

void EUKPersistentCache::setTimeToLive(double seconds) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (seconds == timeToLive_) return;
  timeToLive_ = seconds;
  writeCapacities();
  if (pruneForIncomingData(0, false)) markMetaDataAsDirty();
}

uint64_t EUKPersistentCache::currentMemoryUsage() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return currentMemoryUsage_;
}

uint64_t EUKPersistentCache::currentDiskUsage() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return currentDiskUsage_;
}

std::vector<std::string> EUKPersistentCache::allKeys() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<std::string> keys;
  keys.reserve(metaDataCache_.size());
  for (const auto& [key, entry] : metaDataCache_) keys.push_back(key);
  return keys;
}

uint64_t EUKPersistentCache::cacheSize() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return memoryCapacity_ + diskCapacity_;
}

uint64_t EUKPersistentCache::count() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return metaDataCache_.size();
}

bool EUKPersistentCache::isMetaDataDirty() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return isMetaDataDirty_;
}

// Reading and storing -------------------------------------------------------------

void EUKPersistentCache::updateLastAccess(EUKPersistentCacheEntry& entry) {
  ++sequenceNumber_;
  if (sequenceNumber_ == std::numeric_limits<uint64_t>::max()) {
    std::vector<EUKPersistentCacheEntry*> ordered;
    for (auto& [key, e] : metaDataCache_) ordered.push_back(&e);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto* a, const auto* b) { return a->lastAccess < b->lastAccess; });
    uint64_t number = 0;
    for (auto* e : ordered) e->lastAccess = number++;
    sequenceNumber_ = number;
  }
  entry.lastAccessTime = now();
  entry.lastAccess = sequenceNumber_;
}

bool EUKPersistentCache::isExpired(const EUKPersistentCacheEntry& entry, WallTime at) const {
  return timeToLive_ != 0 && std::chrono::duration<double>(at - entry.lastAccessTime).count() > timeToLive_;
}

std::optional<WallTime> EUKPersistentCache::timestampForKey(const std::string& key) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = metaDataCache_.find(key);
  if (it == metaDataCache_.end()) return std::nullopt;
  WallTime t = it->second.lastAccessTime;
  if (isExpired(it->second, now())) {
    removeFromMemory(key);
    if (removeFromDisk(key)) markMetaDataAsDirty();
    return std::nullopt;
  }
  return t;
}

std::optional<EUKPersistentCache::Data> EUKPersistentCache::cachedDataForKey(const std::string& key) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!metaDataCache_.count(key) && !memoryCache_.count(key)) return std::nullopt;
  if (!timestampForKey(key)) return std::nullopt;
  auto memory = memoryCache_.find(key);
  auto meta = metaDataCache_.find(key);
  if (memory != memoryCache_.end() || meta == metaDataCache_.end()) {
    if (memory == memoryCache_.end()) return std::nullopt;
    if (meta != metaDataCache_.end() && retentionPolicy_ == 0) updateLastAccess(meta->second);
    return memory->second;
  }
  if (!meta->second.fileName) {
    EUK_LOG_ERROR("Metadata for key %@ is in memory, but data is not in memory nor on disk!", key);
    return std::nullopt;
  }
  std::string bytes;
  if (platform::storage::readFile(dataFilePath(*meta->second.fileName), bytes)) {
    EUK_LOG_ERROR("Failed to read data file for key %@!", key);
    return std::nullopt;
  }
  Data data(bytes.begin(), bytes.end());
  uint64_t length = data.size();
  if (length <= memoryCapacity_) {
    if (pruneForIncomingData(length, true)) {
      EUK_LOG_ERROR("Pruning only the memory cache shouldn't affect disk.");
      markMetaDataAsDirty();
    }
    // Pruning may have dropped the entry itself; keep the tiers consistent.
    if (metaDataCache_.count(key)) {
      memoryCache_[key] = data;
      currentMemoryUsage_ += length;
    }
  }
  meta = metaDataCache_.find(key);
  if (meta != metaDataCache_.end() && retentionPolicy_ == 0) updateLastAccess(meta->second);
  return data;
}

bool EUKPersistentCache::storeCachedData(const std::optional<Data>& data, const std::string& key) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!data) {
    removeCachedDataForKey(key);
    return true;
  }
  uint64_t length = data->size();
  bool fitsMemory = length <= memoryCapacity_;
  bool fitsDisk = !diskless_ && length <= diskCapacity_;
  // Data that cannot be kept must not cost the entry already there.
  if (!fitsMemory && !fitsDisk) return false;

  std::optional<std::string> fileName;
  if (fitsDisk) {
    std::string candidate = makeUUIDString();
    std::string_view bytes(reinterpret_cast<const char*>(data->data()), data->size());
    if (platform::storage::writeFileAtomically(dataFilePath(candidate), bytes)) {
      EUK_LOG_ERROR("Unable to write to file %@ for key %@", dataFilePath(candidate).string(), key);
      if (!fitsMemory) return false;
    } else {
      fileName = std::move(candidate);
    }
  }

  removeFromMemory(key);
  bool diskEntryWent = removeFromDisk(key);
  diskEntryWent |= pruneForIncomingData(length, false);

  EUKPersistentCacheEntry entry;
  entry.key = key;
  entry.size = length;
  updateLastAccess(entry);
  if (fitsMemory) {
    memoryCache_[key] = *data;
    currentMemoryUsage_ += length;
  }
  if (fileName) {
    entry.fileName = fileName;
    currentDiskUsage_ += length;
  }
  metaDataCache_[key] = std::move(entry);
  if (fileName || diskEntryWent) markMetaDataAsDirty();
  return true;
}

// Removal ------------------------------------------------------------------------------

bool EUKPersistentCache::removeFromMemory(const std::string& key) {
  auto it = memoryCache_.find(key);
  if (it == memoryCache_.end()) return false;
  currentMemoryUsage_ -= std::min<uint64_t>(currentMemoryUsage_, it->second.size());
  memoryCache_.erase(it);
  auto meta = metaDataCache_.find(key);
  if (meta != metaDataCache_.end() && !meta->second.fileName) metaDataCache_.erase(meta);
  return true;
}

bool EUKPersistentCache::removeFromDisk(const std::string& key) {
  auto meta = metaDataCache_.find(key);
  if (meta == metaDataCache_.end() || !meta->second.fileName) return false;
  filesToDelete_.insert(dataFilePath(*meta->second.fileName));
  meta->second.fileName.reset();
  currentDiskUsage_ -= std::min(currentDiskUsage_, meta->second.size);
  if (!memoryCache_.count(key)) metaDataCache_.erase(meta);
  return true;
}

void EUKPersistentCache::removeCachedDataForKey(const std::string& key) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  removeFromMemory(key);
  if (removeFromDisk(key)) markMetaDataAsDirty();
}

void EUKPersistentCache::removeAllCachedDataFromMemory() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  memoryCache_.clear();
  currentMemoryUsage_ = 0;
  std::erase_if(metaDataCache_, [](const auto& item) { return !item.second.fileName; });
}

void EUKPersistentCache::removeAllCachedDataFromDisk() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (const auto& key : allKeys()) removeFromDisk(key);
  saveMetaDataToDisk();
}

void EUKPersistentCache::removeAllCachedData() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  removeAllCachedDataFromMemory();
  removeAllCachedDataFromDisk();
}

// Pruning --------------------------------------------------------------------------------

bool EUKPersistentCache::pruneForIncomingData(uint64_t size, bool isInDiskCache) {
  uint64_t memLimit = size > memoryCapacity_ ? 0 : memoryCapacity_ - size;
  uint64_t diskLimit = isInDiskCache ? diskCapacity_ : (size > diskCapacity_ ? 0 : diskCapacity_ - size);
  bool pruneMem = size <= memoryCapacity_ && currentMemoryUsage_ > memLimit;
  bool pruneDisk = size <= diskCapacity_ && currentDiskUsage_ > diskLimit;
  if (!pruneMem && !pruneDisk && timeToLive_ == 0) return false;

  std::vector<std::pair<uint64_t, std::string>> order;
  order.reserve(metaDataCache_.size());
  for (const auto& [key, entry] : metaDataCache_) order.emplace_back(entry.lastAccess, key);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

  WallTime at = now();
  uint64_t total = 0;
  bool evictMem = false, evictDisk = false, diskRemoved = false;
  for (const auto& [lastAccess, key] : order) {
    auto it = metaDataCache_.find(key);
    if (it == metaDataCache_.end()) continue;
    if (isExpired(it->second, at)) {
      evictMem = evictDisk = true;
    } else if (!((!pruneMem || evictMem) && (!pruneDisk || evictDisk))) {
      total += it->second.size;
      if (pruneMem && total > memLimit) evictMem = true;
      if (pruneDisk && total > diskLimit) evictDisk = true;
    }
    if (evictMem) removeFromMemory(key);
    if (evictDisk) diskRemoved |= removeFromDisk(key);
  }
  return diskRemoved;
}

// Metadata files -----------------------------------------------------------------------

void EUKPersistentCache::markMetaDataAsDirty() {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (isMetaDataDirty_) return;
    isMetaDataDirty_ = true;
  }
  // The scheduled save keeps the cache alive until it has run.
  auto self = shared_from_this();
  metadataQueue()->after(kMetadataSaveDelay, [self] { self->saveMetaDataToDiskIfNeeded(); });
}

void EUKPersistentCache::saveMetaDataToDiskIfNeeded() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (isMetaDataDirty_) saveMetaDataToDisk();
}

void EUKPersistentCache::saveMetaDataToDisk() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  isMetaDataDirty_ = false;
  if (diskless_) {
    filesToDelete_.clear();
    return;
  }
  // Only entries on disk outlive the process.
  EUKPersistentCacheMetadata onDisk;
  for (const auto& [key, entry] : metaDataCache_) {
    if (entry.fileName) onDisk.emplace(key, entry);
  }
  if (auto ec = platform::storage::writeFileAtomically(path_ / kEUKPersistentCacheMetadataFileName,
                                                       EUKPersistentCacheEncodeMetadata(onDisk))) {
    // The old metadata may still name the files: keep them for the next save.
    EUK_LOG_ERROR("Unable to save cache metadata: %@", ec.message());
    return;
  }
  for (const auto& file : filesToDelete_) {
    std::error_code ignored;
    fs::remove(file, ignored);
  }
  filesToDelete_.clear();
}

void EUKPersistentCache::writeCapacities() {
  if (diskless_) return;
  EUKPersistentCacheCapacity capacity{retentionPolicy_, memoryCapacity_, diskCapacity_, timeToLive_};
  if (auto ec = platform::storage::writeFileAtomically(path_ / kEUKPersistentCacheCapacityFileName,
                                                       EUKPersistentCacheEncodeCapacity(capacity))) {
    EUK_LOG_ERROR("Unable to save cache capacity: %@", ec.message());
  }
}

void EUKPersistentCache::readCapacitiesFromDisk() {
  fs::path file = path_ / kEUKPersistentCacheCapacityFileName;
  std::error_code ec;
  if (!fs::exists(file, ec)) return;
  auto text = platform::storage::readFile(file, 64 * 1024);
  auto capacity = text ? EUKPersistentCacheDecodeCapacity(*text) : std::nullopt;
  if (!capacity) {
    EUK_LOG_ERROR("Ignoring unreadable cache capacity file %@", file.string());
    return;
  }
  retentionPolicy_ = capacity->retentionPolicy;
  memoryCapacity_ = capacity->memory;
  diskCapacity_ = capacity->disk;
  timeToLive_ = capacity->ttl;
}

void EUKPersistentCache::readMetaDataFromDisk() {
  currentMemoryUsage_ = 0;
  memoryCache_.clear();
  currentDiskUsage_ = 0;
  sequenceNumber_ = 0;
  metaDataCache_.clear();

  auto text = platform::storage::readFile(path_ / kEUKPersistentCacheMetadataFileName, 64u << 20);
  auto metadata = text ? EUKPersistentCacheDecodeMetadata(*text) : std::nullopt;
  if (text && !metadata) EUK_LOG_ERROR("Ignoring unreadable cache metadata in %@", path_.string());
  if (metadata) {
    for (auto& [key, entry] : *metadata) {
      if (!entry.fileName) continue;
      // The data file must be there, a plain file, of the recorded size.
      std::error_code ec;
      auto status = fs::symlink_status(dataFilePath(*entry.fileName), ec);
      if (ec || !fs::is_regular_file(status)) continue;
      auto size = fs::file_size(dataFilePath(*entry.fileName), ec);
      if (ec || size != entry.size) continue;
      currentDiskUsage_ += entry.size;
      sequenceNumber_ = std::max(sequenceNumber_, entry.lastAccess);
      metaDataCache_.emplace(key, std::move(entry));
    }
  }
  sweepUnknownFiles();
}

void EUKPersistentCache::sweepUnknownFiles() {
  // Only the first cache on a directory sweeps it: another process using the
  // same directory may have data files whose metadata it has not saved yet.
  directoryLock_ = platform::storage::FileLock::tryAcquire(path_ / kEUKPersistentCacheLockFileName);
  if (!directoryLock_) return;
  std::set<std::string> known = {kEUKPersistentCacheMetadataFileName, kEUKPersistentCacheCapacityFileName,
                                 kEUKPersistentCacheLockFileName};
  for (const auto& [key, entry] : metaDataCache_) known.insert(*entry.fileName);
  std::error_code ec;
  for (fs::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code statError;
    if (it->is_directory(statError)) continue;
    if (known.count(it->path().filename().string())) continue;
    std::error_code ignored;
    fs::remove(it->path(), ignored);
  }
}
