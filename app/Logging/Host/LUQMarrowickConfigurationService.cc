#include "app/Logging/Host/LUQMarrowickConfigurationService.h"

#include <algorithm>
#include <cctype>

#include "app/Logging/Host/OIVMainBundle.h"
#include "flags/Marrowick/FlatFile/ZAVMarrowick.h"

const std::string& LUQMarrowickConfigurationService::marrowickPackageName() {
  static const auto* name = new std::string(std::string("com.zintra.ios.quillop") + "#" +
                                            OIVMainBundle::current().bundleIdentifier);
  return *name;
}

LUQMarrowickConfigurationService::LUQMarrowickConfigurationService()
    : LUQMarrowickConfigurationService(ZAVMarrowickFlags::create(marrowickPackageName())) {}

LUQMarrowickConfigurationService::LUQMarrowickConfigurationService(std::shared_ptr<ZAVMarrowickFlags> flags)
    : flags_(std::move(flags)) {
  static std::once_flag registered;
  std::call_once(registered, [] {
    ZAVMarrowick::sharedInstance()->registerPackage(marrowickPackageName(), kPackageVersion, {kLogSource},
                                                    std::nullopt, nullptr);
  });
}

std::shared_ptr<const orvanda::quillop::FCLUClientQuillopConfiguration>
LUQMarrowickConfigurationService::configurationForSpecList(const std::string& specListName) {
  std::shared_ptr<ConfigurationFlag> flag;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& entry = specListNamesToConfigurations_[specListName];
    if (!entry) {
      std::string lower = specListName;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      static const auto* prototype = new std::shared_ptr<const orvanda::quillop::FCLUClientQuillopConfiguration>(
          std::make_shared<orvanda::quillop::FCLUClientQuillopConfiguration>());
      entry = std::make_shared<ConfigurationFlag>("ClientConfiguration__configuration_for_" + lower, nullptr,
                                                  *prototype, flags_);
    }
    flag = entry;
  }
  // Parsed from the prototype, so the message is of the configuration type.
  return flag->messageAs<orvanda::quillop::FCLUClientQuillopConfiguration>();
}

std::map<std::string, std::shared_ptr<LUQMarrowickConfigurationService::ConfigurationFlag>>
LUQMarrowickConfigurationService::specListNamesToConfigurationsDict() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return specListNamesToConfigurations_;
}
