#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flags/Marrowick/Internal/ZAVMarrowickConfigurationFlag.h"
#include "flags/Marrowick/Internal/ZAVMarrowickExperimentTokens.h"

// What a flag reader answers from. Immutable. A missing flag always gives
// the default; a flag of the wrong type logs (component
// "com.zintra.marrowick", error level) and gives the default.
class ZAVMarrowickFlagsSnapshot {
 public:
  ZAVMarrowickFlagsSnapshot(std::optional<std::string> packageName, std::optional<std::string> serverToken,
                            std::optional<std::string> userID, ZAVMarrowickExperimentTokensPtr experimentTokens,
                            int64_t configurationVersion, std::optional<ZAVMarrowickFlagDictionary> flags);

  const std::optional<std::string>& packageName() const { return packageName_; }
  const std::optional<std::string>& serverToken() const { return serverToken_; }
  const std::optional<std::string>& userID() const { return userID_; }
  const ZAVMarrowickExperimentTokensPtr& tokens() const { return tokens_; }
  int64_t configurationVersion() const { return configurationVersion_; }
  const std::optional<ZAVMarrowickFlagDictionary>& flags() const { return flags_; }

  // The value whatever its type.
  ZAVMarrowickFlagValue valueForFlagName(const std::string& name, ZAVMarrowickFlagValue defaultValue) const;
  // Type 3 only; else "Flag %@ is not of type string!".
  std::optional<std::string> stringForFlagName(const std::string& name,
                                               std::optional<std::string> defaultValue) const;
  // Types 0, 1 and 2; else "Flag %@ is not a number!".
  std::optional<EUKNumber> numberForFlagName(const std::string& name, std::optional<EUKNumber> defaultValue) const;
  // Type 4 only; else "Flag %@ is not of type bytes!".
  std::optional<std::string> dataForFlagName(const std::string& name,
                                             std::optional<std::string> defaultValue) const;
  // Bytes holding a StringListParam / Int64ListParam; the default when the
  // flag is missing or its bytes do not parse.
  std::optional<std::vector<std::string>> stringArrayForFlagName(
      const std::string& name, std::optional<std::vector<std::string>> defaultValue) const;
  std::optional<std::vector<int64_t>> numberArrayForFlagName(const std::string& name,
                                                             std::optional<std::vector<int64_t>> defaultValue) const;

  bool isEqual(const ZAVMarrowickFlagsSnapshot* other) const;
  uint64_t hash() const;
  std::string description() const;

 private:
  const ZAVMarrowickConfigurationFlag* flag(const std::string& name) const;

  std::optional<std::string> packageName_;
  std::optional<std::string> serverToken_;
  std::optional<std::string> userID_;
  ZAVMarrowickExperimentTokensPtr tokens_;
  int64_t configurationVersion_;
  std::optional<ZAVMarrowickFlagDictionary> flags_;
};

using ZAVMarrowickFlagsSnapshotPtr = std::shared_ptr<const ZAVMarrowickFlagsSnapshot>;
