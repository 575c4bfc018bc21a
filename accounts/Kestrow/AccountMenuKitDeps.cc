#include "accounts/Kestrow/AccountMenuKitDeps.h"

#include "accounts/Kestrow/KestrowSignOnDeps.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace accounts_kestrow_deps {

bool offersEmailAccountID(const EUKAccountIDRef& id) {
  return dynamic_cast<const EmailAccountIDKind*>(id.get()) != nullptr;
}
bool offersPhoneAccountID(const EUKAccountIDRef& id) {
  return dynamic_cast<const PhoneAccountIDKind*>(id.get()) != nullptr;
}

VIXAccountRef PUZVIXAccountIDConverterVixAccountFromAccountID(const EUKAccountIDRef& accountID) {
  if (!accountID || accountID->isNoAccountID()) return nullptr;
  auto account = std::make_shared<VIXAccount>();
  account->accountID = accountID->identifier();
  account->eukAccountID = accountID;
  if (accountID->isTumoAccountID()) {
    account->isZintraAccount = true;
    account->eukTumoAccountID = EUKTumoAccountID::accountIDWithTumoID(accountID->identifier());
  }
  if (offersEmailAccountID(accountID)) account->accountEmail = accountID->identifier();
  return account;
}

Error PUZInternalErrorIllegalEntityConversion() { return Error(kPUZInternalErrorDomain, 1); }
Error PUZInternalErrorGeneralError() { return Error(kPUZInternalErrorDomain, 2); }
Error PUZInternalErrorWithCode(long code) { return Error(kPUZInternalErrorDomain, code); }

VIXStringResources& VIXStringResources::sharedInstance() {
  static VIXStringResources resources;
  return resources;
}

std::string VIXStringResources::stringForID(int64_t stringID) const {
  switch (stringID) {
    case 82:
      return "Adding account…";
    default:
      return {};
  }
}

void VIXActivityShieldView::displayAndAnimateInView(const std::shared_ptr<platform::ui::View>& view) {
  parent_ = view;
}

void VIXActivityShieldView::stopAndRemoveFromParentView() { parent_.reset(); }

std::shared_ptr<const platform::ui::Image> SSOResourcesDefaultAvatar() {
  static const auto avatar = platform::ui::Image::named("sso_default_avatar");
  return avatar;
}

int64_t SSOErrorSSOExtErrorCodeFromErrorCode(int64_t code) {
  // The log extension records the library's codes as they are; the sign-in
  // subsystem maps them once it exists.
  return code;
}

}  // namespace accounts_kestrow_deps

namespace accounts_kestrow_deps {

SSOAccountProfileSource::SSOAccountProfileSource(std::shared_ptr<SSOProfileSource> profileSource,
                                                 std::shared_ptr<SSOAccountInterfaceDataSource> dataSource)
    : profileSource_(std::move(profileSource)), dataSource_(std::move(dataSource)) {}

SSOIdentityRef SSOAccountProfileSource::identityFor(const VIXAccountRef& account) const {
  if (!account || !dataSource_ || !dataSource_->ssoService()) return nullptr;
  auto identities = dataSource_->ssoService()->identities();
  auto it = identities.find(account->accountID);
  return it == identities.end() ? nullptr : it->second;
}

std::optional<std::string> SSOAccountProfileSource::cachedField(const VIXAccountRef& account, const char* key) {
  auto identity = identityFor(account);
  if (!identity || !profileSource_) return std::nullopt;
  auto profile = profileSource_->cachedProfileForIdentity(identity);
  if (!profile) return std::nullopt;
  auto it = profile->find(key);
  return it == profile->end() ? std::nullopt : std::optional<std::string>(it->second);
}

void SSOAccountProfileSource::fetchProfileForAccount(const VIXAccountRef& account, bool useCachedProfile,
                                                     FetchCallback callback) {
  auto identity = identityFor(account);
  if (!identity || !profileSource_) {
    if (callback) callback(account, false, PUZInternalErrorGeneralError());
    return;
  }
  auto cached = profileSource_->cachedProfileForIdentity(identity);
  profileSource_->fetchProfileForIdentity(
      identity, useCachedProfile,
      [account, cached, callback](SSOIdentityRef, std::optional<SSOProfile> profile, std::optional<Error> error) {
        if (callback) callback(account, !error && profile != cached, error);
      });
}

bool SSOAccountProfileSource::isStaleProfileForAccount(const VIXAccountRef& account) {
  auto identity = identityFor(account);
  if (!identity || !profileSource_) return false;
  auto profile = profileSource_->cachedProfileForIdentity(identity);
  return profile && profileSource_->isStaleProfile(*profile);
}

VIXProfileSource::Image SSOAccountProfileSource::profileImageForAccount(const VIXAccountRef& account) {
  auto name = cachedField(account, "image");
  return name ? platform::ui::Image::named(*name) : nullptr;
}

std::optional<std::string> SSOAccountProfileSource::primaryDisplayNameForAccount(const VIXAccountRef& account) {
  return cachedField(account, "displayName");
}

std::optional<std::string> SSOAccountProfileSource::primaryGivenNameForAccount(const VIXAccountRef& account) {
  return cachedField(account, "givenName");
}

bool SSOAccountProfileSource::isMonogramOrDefaultImageForAccount(const VIXAccountRef& account) {
  return !cachedField(account, "image").has_value();
}

void SSOAccountProfileSource::fetchStorvaneStatusForAccount(const VIXAccountRef&, StorvaneCallback callback) {
  if (callback) callback(false);
}

bool SSOAccountProfileSource::storvaneStatusForAccount(const VIXAccountRef&) { return false; }

VIXProfileSource::Image SSOAccountProfileSource::placeholderProfileImage() {
  return profileSource_ ? profileSource_->placeholderProfileImage() : nullptr;
}

}  // namespace accounts_kestrow_deps
