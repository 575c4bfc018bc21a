#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "flags/Marrowick/FlatFile/ZAVMarrowickFlags.h"
#include "logging/LUQQuillop.h"
#include "protos/client/quillop_configuration.pb.h"

// The metrics configuration of each metrics list, read from message flags of
// the metrics package.
class LUQMarrowickConfigurationService : public LUQQuillopConfigurationService {
 public:
  using ConfigurationFlag = ZAVMarrowickMessageFlag;

  static constexpr int64_t kPackageVersion = 1;
  static constexpr int32_t kLogSource = 604;

  // "com.zintra.ios.quillop#<main bundle identifier>", made once.
  static const std::string& marrowickPackageName();

  // Flags of the metrics package from the shared flag client.
  LUQMarrowickConfigurationService();
  // Registers the package with the shared flag client once per process.
  explicit LUQMarrowickConfigurationService(std::shared_ptr<ZAVMarrowickFlags> flags);

  // The message of the flag "ClientConfiguration__configuration_for_<lower-
  // cased name>"; the flag is made on the first request for that name.
  std::shared_ptr<const orvanda::quillop::FCLUClientQuillopConfiguration> configurationForSpecList(
      const std::string& specListName) override;

  const std::shared_ptr<ZAVMarrowickFlags>& flags() const { return flags_; }
  std::map<std::string, std::shared_ptr<ConfigurationFlag>> specListNamesToConfigurationsDict() const;

 private:
  std::shared_ptr<ZAVMarrowickFlags> flags_;
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<ConfigurationFlag>> specListNamesToConfigurations_;
};
