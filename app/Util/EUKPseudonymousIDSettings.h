#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class EUKPseudonymousIDStore;

// The process-wide state of the pseudonymous-identifier store, guarded by
// its own mutex (the "class lock").
struct EUKPseudonymousIDSettings {
  std::mutex mutex;
  std::optional<std::filesystem::path> defaultDirectory;
  bool enabled = false;
  std::shared_ptr<EUKPseudonymousIDStore> sharedInstance;
  // Lower-case; a leading dot means the domain and its subdomains.
  std::vector<std::string> cookieHosts;
  bool allowInsecureHTTP = false;

  static EUKPseudonymousIDSettings& get();
};
