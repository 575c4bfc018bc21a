#pragma once

// The host app's configuration of the profile screen: colours, header
// behaviour, callbacks and section models. A builder and value in one;
// copies share callbacks and objects.
//
// Its archive holds only the codable fields (the flags, the interface
// style, the theme group's name and a static status-bar colour); callbacks,
// the picture promise, views, the sign-on identity and the untyped arrays
// stay out and read back as unset.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "accounts/core/Navigation/OIVAbstractEntity.h"
#include "accounts/core/SSO/OIVSSOServiceDeps.h"
#include "app/Async/YOXPromise.h"
#include "platform/ui/Color.h"

namespace platform::ui {
class View;
}

// The least of the colour scheme's colour groups the profile screen uses.
namespace accounts_profile_deps {

struct VWLColorGroup {
  std::string name;
  platform::ui::Color regularColor;
  // The red group, the profile screen's default theme.
  static std::shared_ptr<const VWLColorGroup> zintraRedColors();
  // The group of that name, or null.
  static std::shared_ptr<const VWLColorGroup> named(const std::string& name);
};

}  // namespace accounts_profile_deps

class OIVProfileConfig : public OIVAbstractEntity {
 public:
  using ColorGroupRef = std::shared_ptr<const accounts_profile_deps::VWLColorGroup>;
  using Callback = std::function<void(const std::any& argument)>;
  // Callbacks are held as shared objects, so that copies share (and compare
  // equal by) the same callback.
  using CallbackRef = std::shared_ptr<const Callback>;
  static CallbackRef makeCallback(Callback callback) {
    return callback ? std::make_shared<const Callback>(std::move(callback)) : nullptr;
  }

  OIVProfileConfig();
  static std::shared_ptr<OIVProfileConfig> builder() { return std::make_shared<OIVProfileConfig>(); }
  std::shared_ptr<OIVProfileConfig> toBuilder() const { return build(); }
  std::shared_ptr<OIVProfileConfig> build() const { return std::static_pointer_cast<OIVProfileConfig>(copy()); }

  ColorGroupRef themeColorGroup = accounts_profile_deps::VWLColorGroup::zintraRedColors();
  // The set colour, else the theme group's regular colour.
  platform::ui::Color statusBarColor() const;
  void setStatusBarColor(std::optional<platform::ui::Color> color) {
    statusBarColor_ = color ? std::make_shared<const platform::ui::Color>(std::move(*color)) : nullptr;
  }
  bool adjustNavigationBarLayoutOnIPad = true;
  std::shared_ptr<const std::vector<std::any>> localData;
  bool extendHeaderToStatusBar = false;
  bool adjustTitleColorWhenMinimized = false;
  accounts_core_sso::SSOIdentityRef currentSSOIdentity;
  CallbackRef composeEmailCallback;
  CallbackRef openQuiroRecentInteractionCallback;
  CallbackRef initiateChatCallback;
  YOXPromisePtr profilePicture;
  uint64_t userInterfaceStyle = 0;
  bool isPomrikAccount = false;
  bool alwaysDirectToChat = false;
  CallbackRef initiateVoskCallCallback;
  bool shouldHideAllHeaderButtons = false;
  std::shared_ptr<const std::vector<std::any>> profileSectionModels;
  std::shared_ptr<platform::ui::View> loggingParentView;
  bool flexibleHeaderOnlyShowsContentViews = false;
  bool disableUseOfNavigationService = false;
  bool useEmailAddOnIcon = false;

  std::string className() const override { return "OIVProfileConfig"; }
  OIVEntityDictionary toDictionary() const override;
  void loadFromDictionary(const OIVEntityDictionary& dictionary) override;
  std::shared_ptr<OIVAbstractEntity> makeEmpty() const override { return std::make_shared<OIVProfileConfig>(); }

  // Registers the class for unarchiving (done by the constructor too).
  static void registerForArchiving();

 private:
  std::shared_ptr<const platform::ui::Color> statusBarColor_;
};
