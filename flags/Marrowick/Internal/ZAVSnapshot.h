#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/Async/Error.h"
#include "flags/Marrowick/Internal/ZAVMarrowickConfiguration.h"
#include "protos/marrowick/marrowick_store.pb.h"

// Stored snapshots: reading, conversion to configurations, flags hash.
// Read errors are returned, never logged.
class ZAVSnapshot {
 public:
  using Snapshot = experiments::marrowick::ios::ConfigurationSnapshot;
  ZAVSnapshot() = delete;

  // -2 without a registration file; an empty snapshot carrying the id when
  // there is no file; a file error when unreadable; a parse error
  // (ZAVParseError) when it does not parse.
  static std::optional<Snapshot> uncommittedSnapshot(std::string_view package, std::string_view obfuscatedTumoID,
                                                     std::optional<Error>* error);
  // Local committed file first, then shared; -3 when neither exists.
  static std::optional<Snapshot> committedSnapshot(std::string_view package, std::string_view obfuscatedTumoID,
                                                   std::optional<Error>* error);

  static ZAVMarrowickConfigurationPtr snapshotToConfiguration(const Snapshot& snapshot);
  static ZAVMarrowickConfigurationPtr emptyConfiguration(const std::string& obfuscatedTumoID);
  // Null for a param of unknown type.
  static ZAVMarrowickConfigurationFlagPtr paramToFlag(const experiments::prandiloom::Param& param);

  // First 8 bytes (little-endian) of the MD5 of the name-sorted serialized
  // params of every partition; 0 without params.
  static int64_t calculateFlagsHash(const Snapshot& snapshot);
  // True without a stored hash (or without a snapshot).
  static bool isValidFlagsHash(const Snapshot* snapshot);
};

// A stored message that does not parse: domain "com.zintra.marrowick.parse",
// code 1, naming the file.
inline constexpr const char* kZAVParseErrorDomain = "com.zintra.marrowick.parse";
Error ZAVParseError(const std::filesystem::path& file);
