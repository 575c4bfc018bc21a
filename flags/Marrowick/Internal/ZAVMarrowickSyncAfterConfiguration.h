#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Asks a sync to bring configurations at least to a serving version. No
// package name means the main bundle's packages.
class ZAVMarrowickSyncAfterConfiguration {
 public:
  ZAVMarrowickSyncAfterConfiguration(std::optional<std::string> packageName, int64_t servingVersion)
      : packageName_(std::move(packageName)), servingVersion_(servingVersion) {}
  const std::optional<std::string>& packageName() const { return packageName_; }
  int64_t servingVersion() const { return servingVersion_; }

 private:
  std::optional<std::string> packageName_;
  int64_t servingVersion_;
};
