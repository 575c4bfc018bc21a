#pragma once

#include <functional>
#include <memory>

#include "accounts/Kestrow/AccountMenuKitDeps.h"
#include "accounts/Kestrow/KestrowSignOnDeps.h"
#include "accounts/Kestrow/PUZConfigurator.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountInfoService.h"

// The account menu's profile source: account-system accounts go to the
// sign-on profile source, the others to their account-info service.
class PUZVIXProfileSourceServiceImpl : public accounts_kestrow_deps::VIXProfileSource {
 public:
  using AccountInfoServiceInjector = std::function<std::shared_ptr<PUZAccountInfoService>(const EUKAccountIDRef&)>;
  using VIXAccountRef = accounts_kestrow_deps::VIXAccountRef;

  PUZVIXProfileSourceServiceImpl(std::shared_ptr<PUZConfigurator> configurator,
                                 const std::shared_ptr<accounts_kestrow_deps::SSOService>& ssoService,
                                 AccountInfoServiceInjector accountInfoServiceInjector);
  // With the account-system profile source given (tests).
  PUZVIXProfileSourceServiceImpl(std::shared_ptr<PUZConfigurator> configurator,
                                 std::shared_ptr<accounts_kestrow_deps::VIXProfileSource> ssoAccountProfileSource,
                                 AccountInfoServiceInjector accountInfoServiceInjector);

  void fetchProfileForAccount(const VIXAccountRef& account, bool useCachedProfile, FetchCallback callback) override;
  bool isStaleProfileForAccount(const VIXAccountRef& account) override;
  Image profileImageForAccount(const VIXAccountRef& account) override;
  std::optional<std::string> primaryDisplayNameForAccount(const VIXAccountRef& account) override;
  std::optional<std::string> primaryGivenNameForAccount(const VIXAccountRef& account) override;
  bool isMonogramOrDefaultImageForAccount(const VIXAccountRef& account) override;
  void fetchStorvaneStatusForAccount(const VIXAccountRef& account, StorvaneCallback callback) override;
  bool storvaneStatusForAccount(const VIXAccountRef& account) override;
  Image placeholderProfileImage() override;
  Image disabledProfileImageForImage(const Image& image) override;

  std::shared_ptr<PUZAccountInfoService> accountInfoServiceForVixAccount(const VIXAccountRef& account) const;
  PUZAccountInfoRef cachedAccountInfoForVixAccount(const VIXAccountRef& account) const;

 private:
  static bool isZintra(const VIXAccountRef& account) { return account && account->isZintraAccount; }

  AccountInfoServiceInjector accountInfoServiceInjector_;
  std::shared_ptr<accounts_kestrow_deps::VIXProfileSource> ssoAccountProfileSource_;
  std::shared_ptr<PUZConfigurator> configurator_;
};
