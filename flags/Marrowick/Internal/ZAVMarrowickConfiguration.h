#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "flags/Marrowick/Internal/ZAVMarrowickConfigurationFlag.h"
#include "flags/Marrowick/Internal/ZAVMarrowickExperimentTokens.h"

// A committed configuration of one package. Immutable.
class ZAVMarrowickConfiguration {
 public:
  // An empty flag dictionary is kept as none.
  ZAVMarrowickConfiguration(std::optional<ZAVMarrowickFlagDictionary> allFlags, std::optional<std::string> serverToken,
                            std::optional<std::string> userID, ZAVMarrowickExperimentTokensPtr tokens,
                            int64_t configurationVersion);

  const std::optional<ZAVMarrowickFlagDictionary>& flags() const { return flags_; }
  const std::optional<std::string>& serverToken() const { return serverToken_; }
  // The obfuscated account id; "" for the logged-out user.
  const std::optional<std::string>& userID() const { return userID_; }
  const ZAVMarrowickExperimentTokensPtr& tokens() const { return tokens_; }
  int64_t configurationVersion() const { return configurationVersion_; }

  bool isEqual(const ZAVMarrowickConfiguration* other) const;
  uint64_t hash() const;
  std::string description() const;

 private:
  std::optional<ZAVMarrowickFlagDictionary> flags_;
  std::optional<std::string> serverToken_;
  std::optional<std::string> userID_;
  ZAVMarrowickExperimentTokensPtr tokens_;
  int64_t configurationVersion_;
};

using ZAVMarrowickConfigurationPtr = std::shared_ptr<const ZAVMarrowickConfiguration>;
