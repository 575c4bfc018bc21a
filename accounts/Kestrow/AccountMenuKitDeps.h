#pragma once

// The least of the account-menu library that the identity kit calls: its
// account value, errors, strings, activity shield and profile source. The
// account-menu subsystem provides the real ones.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Async/Error.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"

namespace platform::ui {
class Image;
class View;
}  // namespace platform::ui

namespace accounts_kestrow_deps {

class SSOService;

// Kinds of account ids beside the account-system and no-account ids (the
// incognito kind is the accounts core's): the kind is the interface an id's
// type offers, not a stored tag.
class EmailAccountIDKind {
 public:
  virtual ~EmailAccountIDKind() = default;
  virtual bool isEmailAccountID() const { return true; }
};
class PhoneAccountIDKind {
 public:
  virtual ~PhoneAccountIDKind() = default;
  virtual bool isPhoneAccountID() const { return true; }
};
bool offersEmailAccountID(const EUKAccountIDRef& id);
bool offersPhoneAccountID(const EUKAccountIDRef& id);

// An account as the account menu shows it.
struct VIXAccount {
  std::string accountID;
  EUKAccountIDRef eukAccountID;
  std::shared_ptr<const EUKTumoAccountID> eukTumoAccountID;
  bool isZintraAccount = false;
  std::string accountEmail;

  bool operator==(const VIXAccount& other) const { return accountID == other.accountID; }
};
using VIXAccountRef = std::shared_ptr<const VIXAccount>;

// nullptr for no id and for the no-account id.
VIXAccountRef PUZVIXAccountIDConverterVixAccountFromAccountID(const EUKAccountIDRef& accountID);

// Errors of the identity kit, domain "com.zintra.molvenkit".
inline constexpr const char* kPUZInternalErrorDomain = "com.zintra.molvenkit";
Error PUZInternalErrorIllegalEntityConversion();  // code 1
Error PUZInternalErrorGeneralError();             // code 2
Error PUZInternalErrorWithCode(long code);

// The account menu's localised strings.
class VIXStringResources {
 public:
  static VIXStringResources& sharedInstance();
  std::string stringForID(int64_t stringID) const;
};

// A full-screen activity shield with a title.
class VIXActivityShieldView {
 public:
  explicit VIXActivityShieldView(std::string title) : title_(std::move(title)) {}
  virtual ~VIXActivityShieldView() = default;
  const std::string& title() const { return title_; }
  virtual void displayAndAnimateInView(const std::shared_ptr<platform::ui::View>& view);
  virtual void stopAndRemoveFromParentView();
  std::shared_ptr<platform::ui::View> parentView() const { return parent_.lock(); }

 private:
  std::string title_;
  std::weak_ptr<platform::ui::View> parent_;
};

// The sign-on library's UI resources.
std::shared_ptr<const platform::ui::Image> SSOResourcesDefaultAvatar();

// The account menu's source of names, pictures and subscription status.
class VIXProfileSource {
 public:
  // (account, changed, error)
  using FetchCallback = std::function<void(VIXAccountRef account, bool changed, std::optional<Error> error)>;
  using StorvaneCallback = std::function<void(bool status)>;
  using Image = std::shared_ptr<const platform::ui::Image>;

  virtual ~VIXProfileSource() = default;
  virtual void fetchProfileForAccount(const VIXAccountRef& account, bool useCachedProfile, FetchCallback callback) = 0;
  virtual bool isStaleProfileForAccount(const VIXAccountRef& account) = 0;
  virtual Image profileImageForAccount(const VIXAccountRef& account) = 0;
  virtual std::optional<std::string> primaryDisplayNameForAccount(const VIXAccountRef& account) = 0;
  virtual std::optional<std::string> primaryGivenNameForAccount(const VIXAccountRef& account) = 0;
  virtual bool isMonogramOrDefaultImageForAccount(const VIXAccountRef& account) = 0;
  virtual void fetchStorvaneStatusForAccount(const VIXAccountRef& account, StorvaneCallback callback) = 0;
  virtual bool storvaneStatusForAccount(const VIXAccountRef& account) = 0;
  virtual Image placeholderProfileImage() = 0;
  virtual Image disabledProfileImageForImage(const Image& image) = 0;
};

// The account menu's view of the sign-on service: forwards the sign-on
// service's profile notifications to the menu while forwarding is on.
class SSOAccountInterfaceDataSource {
 public:
  explicit SSOAccountInterfaceDataSource(std::shared_ptr<SSOService> ssoService) : ssoService_(std::move(ssoService)) {}
  virtual ~SSOAccountInterfaceDataSource() = default;
  void setVixProfileSource(std::shared_ptr<VIXProfileSource> source) { profileSource_ = std::move(source); }
  const std::shared_ptr<VIXProfileSource>& vixProfileSource() const { return profileSource_; }
  void setShouldForwardNotifications(bool forward) { forward_ = forward; }
  bool shouldForwardNotifications() const { return forward_; }
  const std::shared_ptr<SSOService>& ssoService() const { return ssoService_; }

 private:
  std::shared_ptr<SSOService> ssoService_;
  std::shared_ptr<VIXProfileSource> profileSource_;
  bool forward_ = true;
};

}  // namespace accounts_kestrow_deps

SRL_API(accounts_kestrow_deps::VIXProfileSource, SRLScopeTypeApplication);

namespace platform::ui {
class ViewController;
}

namespace accounts_kestrow_deps {

// Parameters of the account menu's remove-account request; passed through
// untouched to the flow that removes the account.
struct VIXRemoveAccountParams {
  VIXAccountRef accountToRemove;
  std::shared_ptr<platform::ui::ViewController> presentingViewController;
};
using VIXRemoveAccountParamsRef = std::shared_ptr<const VIXRemoveAccountParams>;

// Parameters of the account menu's add-account request.
struct VIXAddAccountParams {
  std::shared_ptr<platform::ui::ViewController> presentingViewController;
  // Set to re-authenticate that account.
  VIXAccountRef accountToReauthenticate;
};

}  // namespace accounts_kestrow_deps

class PHSChannel;

namespace accounts_kestrow_deps {

// A subscription handle: keeps its channel (and so the subscription) alive
// for as long as the handle is kept.
class PUZEventSubscriptionImpl {
 public:
  explicit PUZEventSubscriptionImpl(std::shared_ptr<PHSChannel> channel) : channel_(std::move(channel)) {}
  const std::shared_ptr<PHSChannel>& channel() const { return channel_; }

 private:
  std::shared_ptr<PHSChannel> channel_;
};

}  // namespace accounts_kestrow_deps

namespace accounts_kestrow_deps {

class SSOProfileSource;

// The account menu's profile source for account-system accounts, over the
// sign-on profile source. The sign-in subsystem provides the full one; this
// keeps to names and staleness.
class SSOAccountProfileSource : public VIXProfileSource {
 public:
  SSOAccountProfileSource(std::shared_ptr<SSOProfileSource> profileSource,
                          std::shared_ptr<SSOAccountInterfaceDataSource> dataSource);

  void fetchProfileForAccount(const VIXAccountRef& account, bool useCachedProfile, FetchCallback callback) override;
  bool isStaleProfileForAccount(const VIXAccountRef& account) override;
  Image profileImageForAccount(const VIXAccountRef& account) override;
  std::optional<std::string> primaryDisplayNameForAccount(const VIXAccountRef& account) override;
  std::optional<std::string> primaryGivenNameForAccount(const VIXAccountRef& account) override;
  bool isMonogramOrDefaultImageForAccount(const VIXAccountRef& account) override;
  void fetchStorvaneStatusForAccount(const VIXAccountRef& account, StorvaneCallback callback) override;
  bool storvaneStatusForAccount(const VIXAccountRef& account) override;
  Image placeholderProfileImage() override;
  Image disabledProfileImageForImage(const Image& image) override { return image; }

 private:
  std::shared_ptr<const struct SSOIdentity> identityFor(const VIXAccountRef& account) const;
  std::optional<std::string> cachedField(const VIXAccountRef& account, const char* key);

  std::shared_ptr<SSOProfileSource> profileSource_;
  std::shared_ptr<SSOAccountInterfaceDataSource> dataSource_;
};

}  // namespace accounts_kestrow_deps
