#pragma once

// The least of the account-menu library's session, its dependency object and
// configuration, theme, custom items and menu delegate. The menu is not drawn
// here: a session keeps its state until it is ended (by the user through the
// library, or by finish()/stopAnimated()).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "accounts/MolvenKit/AccountMenu/AccountMenuLibraryDeps.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "platform/ui/Image.h"

class PUZActivityIndicatorUIService;
class PUZMutableForegroundAccountService;
class PUZMutableMultiActiveAccountService;

namespace accounts_menu_deps {

class VIXAccountMenuTransition {
 public:
  virtual ~VIXAccountMenuTransition() = default;
  // 0 modal, 1 popover: both have a presenting view controller.
  virtual int64_t type() const = 0;
  virtual ViewControllerPtr presentingViewController() const = 0;
};
class VIXAccountMenuModalTransition : public VIXAccountMenuTransition {
 public:
  explicit VIXAccountMenuModalTransition(ViewControllerPtr presenting) : presenting_(std::move(presenting)) {}
  int64_t type() const override { return 0; }
  ViewControllerPtr presentingViewController() const override { return presenting_.lock(); }

 private:
  std::weak_ptr<platform::ui::ViewController> presenting_;
};
class VIXAccountMenuPopoverTransition : public VIXAccountMenuTransition {
 public:
  VIXAccountMenuPopoverTransition(ViewControllerPtr presenting, ViewPtr sourceView)
      : presenting_(std::move(presenting)), sourceView_(std::move(sourceView)) {}
  int64_t type() const override { return 1; }
  ViewControllerPtr presentingViewController() const override { return presenting_.lock(); }
  ViewPtr popoverSourceView() const { return sourceView_; }

 private:
  std::weak_ptr<platform::ui::ViewController> presenting_;
  ViewPtr sourceView_;
};

struct VIXAccountMenuConfiguration {
  std::optional<std::string> shortAppName;
  bool requiresSignIn = false;
  bool hideMyAccount = false;
  bool enableIncognitoModeOption = false;
  bool omitAppNameInButtonsAndVoiceOver = false;
  int64_t manageAccountsMode = 0;
  bool collapsible = false;
  int64_t badgeSupportLevel = 1;
  // Bit set of common items; 0 = none.
  uint64_t commonItemTypes = ~0ull;
};

// Colour palette of the menu.
struct VIXColorTheme {
  std::string name;
  int64_t brandPalette = 0;
};
VIXColorTheme VIXColorThemeFactoryLightThemeWithBrandPalette(int64_t palette);
VIXColorTheme VIXColorThemeFactoryDarkThemeWithBrandPalette(int64_t palette);

class VIXTheme {
 public:
  VIXTheme() = default;
  explicit VIXTheme(VIXColorTheme colorTheme) : colorTheme_(std::move(colorTheme)) {}
  const std::optional<VIXColorTheme>& colorTheme() const { return colorTheme_; }
  bool updateByStyleTrait() const { return updateByStyleTrait_; }
  void setUpdateByStyleTrait(bool update) { updateByStyleTrait_ = update; }

 private:
  std::optional<VIXColorTheme> colorTheme_;
  bool updateByStyleTrait_ = false;
};

struct VIXIndexPath {
  int64_t section = 0;
  int64_t item = 0;
};

struct VIXAccountMenuCustomItem {
  VIXAccountMenuCustomItem(std::string title, platform::ui::Image::Ptr icon, int64_t itemType)
      : title(std::move(title)), icon(std::move(icon)), itemType(itemType) {}
  std::string title;
  platform::ui::Image::Ptr icon;
  int64_t itemType;
};

class VIXAccountMenuCustomItemsDataSource {
 public:
  virtual ~VIXAccountMenuCustomItemsDataSource() = default;
  virtual int64_t numberOfCustomSectionsForAccountMenuViewController(const ViewControllerPtr& menu) = 0;
  virtual int64_t numberOfCustomItemsInSectionAtIndex(const ViewControllerPtr& menu, int64_t section) = 0;
  virtual std::shared_ptr<VIXAccountMenuCustomItem> customItemAtIndexPath(const ViewControllerPtr& menu,
                                                                          VIXIndexPath indexPath) = 0;
};
class VIXAccountMenuCustomItemsDelegate {
 public:
  virtual ~VIXAccountMenuCustomItemsDelegate() = default;
  virtual void performActionAtIndexPath(const ViewControllerPtr& menu, VIXIndexPath indexPath) = 0;
  virtual void willDisplayCustomItemCellAtIndexPath(const ViewControllerPtr& menu, VIXIndexPath indexPath) = 0;
};
class VIXAccountRestrictionsSource {
 public:
  virtual ~VIXAccountRestrictionsSource() = default;
};

// The menu's privacy-policy and terms-of-service links.
class VIXPrivacyPolicyToSController {
 public:
  using Completion = std::function<void()>;
  virtual ~VIXPrivacyPolicyToSController() = default;
  virtual void showPrivacyPolicyForAccount(const VIXAccountRef& account, const ViewPtr& window,
                                           Completion completion) = 0;
  virtual void showTermsOfServiceForAccount(const VIXAccountRef& account, const ViewPtr& window,
                                            Completion completion) = 0;
  virtual void showCustomLinkForAccount(const VIXAccountRef& account, const ViewPtr& window,
                                        Completion completion) = 0;
  // 1 = short texts.
  virtual int64_t buttonTextMode() = 0;
  virtual bool showCustomLinkButton() = 0;
  virtual std::string customLinkText() = 0;
};

// The library's dependency object. Copies share the account service and the
// other references; the menu configuration is copied.
class VIXAccountMenuDependencies {
 public:
  explicit VIXAccountMenuDependencies(std::shared_ptr<VIXAccountService> accountService)
      : accountService_(std::move(accountService)) {}
  std::shared_ptr<VIXAccountMenuDependencies> copy() const {
    return std::make_shared<VIXAccountMenuDependencies>(*this);
  }

  const std::shared_ptr<VIXAccountService>& accountService() const { return accountService_; }
  const std::shared_ptr<VIXTheme>& vixTheme() const { return theme_; }
  void setVixTheme(std::shared_ptr<VIXTheme> theme) { theme_ = std::move(theme); }
  VIXAccountMenuConfiguration& accountMenuConfiguration() { return configuration_; }
  const VIXAccountMenuConfiguration& accountMenuConfiguration() const { return configuration_; }
  void setAccountMenuConfiguration(VIXAccountMenuConfiguration c) { configuration_ = std::move(c); }
  const std::shared_ptr<VIXPrivacyPolicyToSController>& privacyPolicyToSController() const { return privacy_; }
  void setPrivacyPolicyToSController(std::shared_ptr<VIXPrivacyPolicyToSController> c) { privacy_ = std::move(c); }
  const std::shared_ptr<VIXAccountMenuCustomItemsDataSource>& customItemsDataSource() const { return dataSource_; }
  void setCustomItemsDataSource(std::shared_ptr<VIXAccountMenuCustomItemsDataSource> s) { dataSource_ = std::move(s); }
  const std::shared_ptr<VIXAccountMenuCustomItemsDelegate>& customItemsDelegate() const { return delegate_; }
  void setCustomItemsDelegate(std::shared_ptr<VIXAccountMenuCustomItemsDelegate> d) { delegate_ = std::move(d); }
  const std::shared_ptr<VIXAccountRestrictionsSource>& accountRestrictionsSource() const { return restrictions_; }
  void setAccountRestrictionsSource(std::shared_ptr<VIXAccountRestrictionsSource> r) { restrictions_ = std::move(r); }

 private:
  std::shared_ptr<VIXAccountService> accountService_;
  std::shared_ptr<VIXTheme> theme_;
  VIXAccountMenuConfiguration configuration_;
  std::shared_ptr<VIXPrivacyPolicyToSController> privacy_;
  std::shared_ptr<VIXAccountMenuCustomItemsDataSource> dataSource_;
  std::shared_ptr<VIXAccountMenuCustomItemsDelegate> delegate_;
  std::shared_ptr<VIXAccountRestrictionsSource> restrictions_;
};

struct VIXAccountMenuSessionState {
  VIXAccountRef primaryAccount;
  bool incognito = false;
};
struct VIXAccountMenuSessionResult {
  VIXAccountMenuSessionState endState;
};

class VIXAccountMenuSession;

// Told when the menu opens and closes.
class PUZAccountMenuLifecycleDelegate {
 public:
  virtual ~PUZAccountMenuLifecycleDelegate() = default;
};

// The menu's delegate: switches accounts and runs blocks when the menu is
// idle.
class PUZVIXAccountMenuDelegate {
 public:
  virtual ~PUZVIXAccountMenuDelegate() = default;
  virtual void setAccountMenuSession(std::weak_ptr<VIXAccountMenuSession> session) = 0;
  virtual std::shared_ptr<PUZAccountMenuLifecycleDelegate> accountMenuLifecycleDelegate() const = 0;
  virtual void setAccountMenuLifecycleDelegate(std::weak_ptr<PUZAccountMenuLifecycleDelegate> delegate) = 0;
  virtual void runBlockAsyncOnMainThreadWhenIdle(std::function<void()> block) = 0;
};

// The least menu delegate: idle as soon as the main queue turns.
class PUZVIXAccountMenuDelegateImpl : public PUZVIXAccountMenuDelegate {
 public:
  PUZVIXAccountMenuDelegateImpl(std::shared_ptr<PUZActivityIndicatorUIService> activityIndicatorUIService,
                                std::shared_ptr<PUZMutableForegroundAccountService> mutableForegroundAccountService,
                                std::shared_ptr<PUZMutableMultiActiveAccountService> mutableMultiActiveAccountService);
  void setAccountMenuSession(std::weak_ptr<VIXAccountMenuSession> session) override { session_ = std::move(session); }
  std::shared_ptr<VIXAccountMenuSession> accountMenuSession() const { return session_.lock(); }
  std::shared_ptr<PUZAccountMenuLifecycleDelegate> accountMenuLifecycleDelegate() const override {
    return lifecycle_.lock();
  }
  void setAccountMenuLifecycleDelegate(std::weak_ptr<PUZAccountMenuLifecycleDelegate> delegate) override {
    lifecycle_ = std::move(delegate);
  }
  void runBlockAsyncOnMainThreadWhenIdle(std::function<void()> block) override;

 private:
  std::shared_ptr<PUZActivityIndicatorUIService> activityIndicatorUIService_;
  std::shared_ptr<PUZMutableForegroundAccountService> mutableForegroundAccountService_;
  std::shared_ptr<PUZMutableMultiActiveAccountService> mutableMultiActiveAccountService_;
  std::weak_ptr<VIXAccountMenuSession> session_;
  std::weak_ptr<PUZAccountMenuLifecycleDelegate> lifecycle_;
};

// The library's session.
class VIXAccountMenuSession : public std::enable_shared_from_this<VIXAccountMenuSession> {
 public:
  using CompletionHandler = std::function<void(const VIXAccountMenuSessionResult& result)>;

  VIXAccountMenuSession(std::shared_ptr<VIXAccountMenuDependencies> dependencies,
                        std::shared_ptr<VIXAccountMenuTransition> transition);
  virtual ~VIXAccountMenuSession() = default;

  const std::shared_ptr<VIXAccountMenuTransition>& transition() const { return transition_; }
  void setTransition(std::shared_ptr<VIXAccountMenuTransition> t) { transition_ = std::move(t); }
  const std::shared_ptr<VIXAccountMenuDependencies>& accountMenuDependencies() const { return dependencies_; }
  void setAccountMenuDelegate(std::shared_ptr<PUZVIXAccountMenuDelegate> d) { accountMenuDelegate_ = d; }
  std::shared_ptr<PUZVIXAccountMenuDelegate> accountMenuDelegate() const { return accountMenuDelegate_.lock(); }
  void setMultipleAccountMenuDelegate(std::shared_ptr<PUZVIXAccountMenuDelegate> d) { multipleDelegate_ = d; }
  std::shared_ptr<PUZVIXAccountMenuDelegate> multipleAccountMenuDelegate() const { return multipleDelegate_.lock(); }
  const std::string& identifier() const { return identifier_; }
  bool isActive() const { return active_; }
  // The state the menu was started with (while active).
  const VIXAccountMenuSessionState& state() const { return state_; }

  void startWithState(VIXAccountMenuSessionState state, CompletionHandler completionHandler);
  // The user closed the menu with |primaryAccount| chosen.
  void finish(VIXAccountRef primaryAccount);
  // Closes the menu with the state it has.
  void stopAnimated(bool animated);

 private:
  std::shared_ptr<VIXAccountMenuDependencies> dependencies_;
  std::shared_ptr<VIXAccountMenuTransition> transition_;
  std::weak_ptr<PUZVIXAccountMenuDelegate> accountMenuDelegate_;
  std::weak_ptr<PUZVIXAccountMenuDelegate> multipleDelegate_;
  std::string identifier_;
  bool active_ = false;
  VIXAccountMenuSessionState state_;
  CompletionHandler completionHandler_;
};

}  // namespace accounts_menu_deps

SRL_API(accounts_menu_deps::PUZVIXAccountMenuDelegate, SRLScopeTypeApplication);
SRL_API(accounts_menu_deps::VIXPrivacyPolicyToSController, SRLScopeTypeApplication);
