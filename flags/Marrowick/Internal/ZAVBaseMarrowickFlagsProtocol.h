#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "flags/Marrowick/Internal/ZAVMarrowickFlagsSnapshot.h"

// What every flag reader offers; the typed rules are those of
// ZAVMarrowickFlagsSnapshot.
class ZAVBaseMarrowickFlagsProtocol {
 public:
  virtual ~ZAVBaseMarrowickFlagsProtocol() = default;
  virtual void startLoading() = 0;
  virtual ZAVMarrowickExperimentTokensPtr tokens() = 0;
  virtual ZAVMarrowickFlagValue valueForFlagName(const std::string& name, ZAVMarrowickFlagValue defaultValue) = 0;
  virtual std::optional<std::string> stringForFlagName(const std::string& name,
                                                       std::optional<std::string> defaultValue) = 0;
  virtual std::optional<EUKNumber> numberForFlagName(const std::string& name,
                                                     std::optional<EUKNumber> defaultValue) = 0;
  virtual std::optional<std::string> dataForFlagName(const std::string& name,
                                                     std::optional<std::string> defaultValue) = 0;
  virtual std::optional<std::vector<std::string>> stringArrayForFlagName(
      const std::string& name, std::optional<std::vector<std::string>> defaultValue) = 0;
  virtual std::optional<std::vector<int64_t>> numberArrayForFlagName(
      const std::string& name, std::optional<std::vector<int64_t>> defaultValue) = 0;
  virtual ZAVMarrowickFlagsSnapshotPtr snapshot() = 0;
  virtual std::optional<std::string> packageName() = 0;
  virtual std::optional<std::string> serverToken() = 0;
  virtual int64_t configurationVersion() = 0;
};

// The flag system's own flags.
class ZAVInternalMarrowickFlagsProtocol : public ZAVBaseMarrowickFlagsProtocol {};
