#pragma once

#include <optional>
#include <string>

// The process-wide record of the Breakpad upload-parameter key each account's
// experiments service added, so that deactivating the account can take its
// experiment ids out of later crash uploads. Kept in memory only; every
// access runs synchronously on one serial queue, so callers must not call in
// from that queue.
class WipeoutUtils {
 public:
  static constexpr const char* kQueueLabel = "com.zintra.orvandaKit.WipeoutUtils";

  // Replaces the account's key; a missing key removes the entry.
  static void setUploadParameterKey(const std::optional<std::string>& key, const std::string& accountIdentifier);
  static std::optional<std::string> uploadParameterKey(const std::string& accountIdentifier);
};
