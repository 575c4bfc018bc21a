#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dispatch/Clock.h"

// The files of a persistent cache directory, all JSON:
//
// "metadata" — every entry whose data is on disk:
//   {"format": "EUKPersistentCache.metadata", "version": 1,
//    "entries": {"<key>": {"key": "<key>", "size": <uint64 bytes>,
//                          "lastAccess": <uint64 recency number>,
//                          "lastAccessTime": <seconds since 1970, number>,
//                          "fileName": "<data file name>"}}}
// "capacity" — the settings:
//   {"retentionPolicy": <uint64>, "memory": <uint64 bytes>,
//    "disk": <uint64 bytes>, "ttl": <seconds, number>}
//   (a missing member reads as 0)
// one data file per entry, named by a fresh UUID, holding the raw bytes.
//
// Reading is strict: a metadata file with another shape is ignored as a
// whole; an entry with missing, extra or mistyped members, a key that
// differs from its dictionary key, or a file name that is not a plain name
// of a data file in the directory is dropped.

struct EUKPersistentCacheEntry {
  std::string key;
  uint64_t size = 0;
  uint64_t lastAccess = 0;
  platform::dispatch::WallTime lastAccessTime{};
  // Set only while the data is on disk.
  std::optional<std::string> fileName;
};

using EUKPersistentCacheMetadata = std::map<std::string, EUKPersistentCacheEntry>;

struct EUKPersistentCacheCapacity {
  uint64_t retentionPolicy = 0;
  uint64_t memory = 0;
  uint64_t disk = 0;
  double ttl = 0;
};

inline constexpr char kEUKPersistentCacheMetadataFileName[] = "metadata";
inline constexpr char kEUKPersistentCacheCapacityFileName[] = "capacity";
inline constexpr char kEUKPersistentCacheLockFileName[] = "lock";

// A name a data file may have: a plain file name, not hidden (temporary
// files start with '.'), and not one of the cache's own files.
bool EUKPersistentCacheIsDataFileName(std::string_view name);

std::string EUKPersistentCacheEncodeMetadata(const EUKPersistentCacheMetadata& metadata);
// Empty when the text is not a metadata file at all.
std::optional<EUKPersistentCacheMetadata> EUKPersistentCacheDecodeMetadata(std::string_view text);

std::string EUKPersistentCacheEncodeCapacity(const EUKPersistentCacheCapacity& capacity);
std::optional<EUKPersistentCacheCapacity> EUKPersistentCacheDecodeCapacity(std::string_view text);
