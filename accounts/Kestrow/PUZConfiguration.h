#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vantrel {
class SessionFetcherService;
}

// The identity-kit configuration the app supplies at start-up. A plain value:
// copies are independent (the fetcher service is shared).
class PUZConfiguration {
 public:
  using FetcherService = std::shared_ptr<vantrel::SessionFetcherService>;

  PUZConfiguration() = default;
  PUZConfiguration(std::string clientID, std::string storageAppGroup, bool enableNoAccountMode,
                   FetcherService fetcherService);

  const std::string& clientID() const { return clientID_; }
  void setClientID(std::string v) { clientID_ = std::move(v); }
  const std::string& storageAppGroup() const { return storageAppGroup_; }
  void setStorageAppGroup(std::string v) { storageAppGroup_ = std::move(v); }
  const FetcherService& fetcherService() const { return fetcherService_; }
  void setFetcherService(FetcherService v) { fetcherService_ = std::move(v); }
  // Empty when unset.
  const std::string& applicationIdentifier() const { return applicationIdentifier_; }
  void setApplicationIdentifier(std::string v) { applicationIdentifier_ = std::move(v); }
  const std::string& shortAppName() const { return shortAppName_; }
  void setShortAppName(std::string v) { shortAppName_ = std::move(v); }
  // 0 light, 1 dark, 2 follow the system; other values are possible.
  uint64_t colorTheme() const { return colorTheme_; }
  void setColorTheme(uint64_t v) { colorTheme_ = v; }
  int64_t manageAccountsToggleMode() const { return manageAccountsToggleMode_; }
  void setManageAccountsToggleMode(int64_t v) { manageAccountsToggleMode_ = v; }

#define PUZ_CONFIGURATION_FLAG(getter, setter, field, initial) \
 public:                                                       \
  bool getter() const { return field; }                        \
  void setter(bool v) { field = v; }                           \
                                                               \
 private:                                                      \
  bool field = initial;

  // Child-account sign-in support.
  PUZ_CONFIGURATION_FLAG(enablePerlwood, setEnablePerlwood, enablePerlwood_, false)
  PUZ_CONFIGURATION_FLAG(enableAccountCreationInBrowser, setEnableAccountCreationInBrowser,
                         enableAccountCreationInBrowser_, true)
  PUZ_CONFIGURATION_FLAG(disableProfileSource, setDisableProfileSource, disableProfileSource_, false)
  PUZ_CONFIGURATION_FLAG(enableSafariVC, setEnableSafariVC, enableSafariVC_, false)
  PUZ_CONFIGURATION_FLAG(enableMDM, setEnableMDM, enableMDM_, false)
  PUZ_CONFIGURATION_FLAG(enableConsumerIdentitiesRequiringReauth, setEnableConsumerIdentitiesRequiringReauth,
                         enableConsumerIdentitiesRequiringReauth_, false)
  PUZ_CONFIGURATION_FLAG(enableIdentitiesRequiringReauth, setEnableIdentitiesRequiringReauth,
                         enableIdentitiesRequiringReauth_, false)
  PUZ_CONFIGURATION_FLAG(isAppExtension, setAppExtension, isAppExtension_, false)
  PUZ_CONFIGURATION_FLAG(showDefaultAccountSelector, setShowDefaultAccountSelector, showDefaultAccountSelector_,
                         false)
  PUZ_CONFIGURATION_FLAG(isSharedContainerForProfileEnabled, setSharedContainerForProfileEnabled,
                         isSharedContainerForProfileEnabled_, false)
  PUZ_CONFIGURATION_FLAG(activityIndicatorOnAccountActivation, setActivityIndicatorOnAccountActivation,
                         activityIndicatorOnAccountActivation_, false)
  PUZ_CONFIGURATION_FLAG(allowMultiActiveAccounts, setAllowMultiActiveAccounts, allowMultiActiveAccounts_, false)
  PUZ_CONFIGURATION_FLAG(enableNoAccountMode, setEnableNoAccountMode, enableNoAccountMode_, false)
  PUZ_CONFIGURATION_FLAG(enableIncognitoMode, setEnableIncognitoMode, enableIncognitoMode_, false)
  PUZ_CONFIGURATION_FLAG(omitAppNameInButtonsAndVoiceOver, setOmitAppNameInButtonsAndVoiceOver,
                         omitAppNameInButtonsAndVoiceOver_, false)
  PUZ_CONFIGURATION_FLAG(useDeprecatedDefaultAvatar, setUseDeprecatedDefaultAvatar, useDeprecatedDefaultAvatar_,
                         false)
  // Read by the deactivation wipeout: keep an account's registry scope on
  // deactivation.
  PUZ_CONFIGURATION_FLAG(disableServiceInstanceRemovalOnDeactivation, setDisableServiceInstanceRemovalOnDeactivation,
                         disableServiceInstanceRemovalOnDeactivation_, false)
#undef PUZ_CONFIGURATION_FLAG

 private:
  std::string clientID_;
  std::string storageAppGroup_;
  FetcherService fetcherService_;
  std::string applicationIdentifier_;
  std::string shortAppName_;
  uint64_t colorTheme_ = 0;
  int64_t manageAccountsToggleMode_ = 0;
};
