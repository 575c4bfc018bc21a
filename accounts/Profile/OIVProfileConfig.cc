#include "accounts/Profile/OIVProfileConfig.h"

#include <algorithm>
#include <mutex>

using accounts_profile_deps::VWLColorGroup;

namespace {

// Objects without a codable form travel as opaque values: shared by
// copies, compared by identity, never archived.
template <typename T>
OIVOpaqueValue opaque(const std::shared_ptr<T>& object, const char* typeName) {
  return OIVOpaqueValue{std::shared_ptr<const void>(object), typeName};
}

OIVOpaqueValue opaqueCallback(const OIVProfileConfig::CallbackRef& callback) { return opaque(callback, "Callback"); }

const OIVEntityValue* find(const OIVEntityDictionary& d, const char* key) {
  auto it = d.find(key);
  return it == d.end() ? nullptr : &it->second;
}

bool boolOf(const OIVEntityDictionary& d, const char* key) {
  auto* v = find(d, key);
  return v && v->unsignedValue().value_or(0) != 0;
}

template <typename T>
std::shared_ptr<T> objectOf(const OIVEntityDictionary& d, const char* key) {
  auto* v = find(d, key);
  auto* o = v ? v->get<OIVOpaqueValue>() : nullptr;
  return o ? std::const_pointer_cast<T>(std::static_pointer_cast<const T>(o->object)) : nullptr;
}

OIVProfileConfig::CallbackRef callbackOf(const OIVEntityDictionary& d, const char* key) {
  return objectOf<const OIVProfileConfig::Callback>(d, key);
}

}  // namespace

std::shared_ptr<const VWLColorGroup> VWLColorGroup::zintraRedColors() {
  static auto* red = new std::shared_ptr<const VWLColorGroup>(
      std::make_shared<const VWLColorGroup>(VWLColorGroup{"zintraRedColors", platform::ui::Color::fromHex(0xD93025)}));
  return *red;
}

std::shared_ptr<const VWLColorGroup> VWLColorGroup::named(const std::string& name) {
  return name == "zintraRedColors" ? zintraRedColors() : nullptr;
}

void OIVProfileConfig::registerForArchiving() {
  static std::once_flag once;
  std::call_once(once, [] {
    OIVAbstractEntity::registerClass("OIVProfileConfig", [] { return std::make_shared<OIVProfileConfig>(); });
  });
}

OIVProfileConfig::OIVProfileConfig() { registerForArchiving(); }

platform::ui::Color OIVProfileConfig::statusBarColor() const {
  if (statusBarColor_) return *statusBarColor_;
  return themeColorGroup ? themeColorGroup->regularColor : platform::ui::Color();
}

OIVEntityDictionary OIVProfileConfig::toDictionary() const {
  OIVEntityDictionary d;
  if (themeColorGroup) {
    // A named group is codable by its name; others are carried as objects.
    if (VWLColorGroup::named(themeColorGroup->name) == themeColorGroup) {
      d.emplace("_themeColorGroup", themeColorGroup->name);
    } else {
      d.emplace("_themeColorGroup", opaque(themeColorGroup, "VWLColorGroup"));
    }
  }
  if (statusBarColor_) {
    if (statusBarColor_->isDynamic()) {
      d.emplace("_statusBarColor", opaque(statusBarColor_, "Color"));
    } else {
      d.emplace("_statusBarColor", OIVEntityArray{statusBarColor_->redComponent(), statusBarColor_->greenComponent(),
                                                  statusBarColor_->blueComponent(), statusBarColor_->alphaComponent()});
    }
  }
  d.emplace("_adjustNavigationBarLayoutOnIPad", adjustNavigationBarLayoutOnIPad);
  if (localData) d.emplace("_localData", opaque(localData, "NSArray"));
  d.emplace("_extendHeaderToStatusBar", extendHeaderToStatusBar);
  d.emplace("_adjustTitleColorWhenMinimized", adjustTitleColorWhenMinimized);
  if (currentSSOIdentity) d.emplace("_currentSSOIdentity", opaque(currentSSOIdentity, "SSOIdentity"));
  if (composeEmailCallback) d.emplace("_composeEmailCallback", opaqueCallback(composeEmailCallback));
  if (openQuiroRecentInteractionCallback) {
    d.emplace("_openQuiroRecentInteractionCallback", opaqueCallback(openQuiroRecentInteractionCallback));
  }
  if (initiateChatCallback) d.emplace("_initiateChatCallback", opaqueCallback(initiateChatCallback));
  if (profilePicture) d.emplace("_profilePicture", opaque(profilePicture, "YOXPromise"));
  d.emplace("_userInterfaceStyle", userInterfaceStyle);
  d.emplace("_isPomrikAccount", isPomrikAccount);
  d.emplace("_alwaysDirectToChat", alwaysDirectToChat);
  if (initiateVoskCallCallback) d.emplace("_initiateVoskCallCallback", opaqueCallback(initiateVoskCallCallback));
  d.emplace("_shouldHideAllHeaderButtons", shouldHideAllHeaderButtons);
  if (profileSectionModels) d.emplace("_profileSectionModels", opaque(profileSectionModels, "NSArray"));
  if (loggingParentView) d.emplace("_loggingParentView", opaque(loggingParentView, "View"));
  d.emplace("_flexibleHeaderOnlyShowsContentViews", flexibleHeaderOnlyShowsContentViews);
  d.emplace("_disableUseOfNavigationService", disableUseOfNavigationService);
  d.emplace("_useEmailAddOnIcon", useEmailAddOnIcon);
  return d;
}

void OIVProfileConfig::loadFromDictionary(const OIVEntityDictionary& d) {
  themeColorGroup = nullptr;
  if (auto* v = find(d, "_themeColorGroup")) {
    if (auto* name = v->get<std::string>()) themeColorGroup = VWLColorGroup::named(*name);
    else themeColorGroup = objectOf<const VWLColorGroup>(d, "_themeColorGroup");
  }
  statusBarColor_.reset();
  if (auto* v = find(d, "_statusBarColor")) {
    auto* rgba = v->get<OIVEntityArray>();
    if (rgba && rgba->size() == 4 && std::all_of(rgba->begin(), rgba->end(), [](const OIVEntityValue& c) {
          return c.get<double>() != nullptr;
        })) {
      statusBarColor_ = std::make_shared<const platform::ui::Color>(
          *(*rgba)[0].get<double>(), *(*rgba)[1].get<double>(), *(*rgba)[2].get<double>(), *(*rgba)[3].get<double>());
    } else {
      statusBarColor_ = objectOf<const platform::ui::Color>(d, "_statusBarColor");
    }
  }
  adjustNavigationBarLayoutOnIPad = boolOf(d, "_adjustNavigationBarLayoutOnIPad");
  localData = objectOf<const std::vector<std::any>>(d, "_localData");
  extendHeaderToStatusBar = boolOf(d, "_extendHeaderToStatusBar");
  adjustTitleColorWhenMinimized = boolOf(d, "_adjustTitleColorWhenMinimized");
  currentSSOIdentity = objectOf<const accounts_core_sso::SSOIdentity>(d, "_currentSSOIdentity");
  composeEmailCallback = callbackOf(d, "_composeEmailCallback");
  openQuiroRecentInteractionCallback = callbackOf(d, "_openQuiroRecentInteractionCallback");
  initiateChatCallback = callbackOf(d, "_initiateChatCallback");
  profilePicture = objectOf<YOXPromise>(d, "_profilePicture");
  auto* style = find(d, "_userInterfaceStyle");
  userInterfaceStyle = style ? style->unsignedValue().value_or(0) : 0;
  isPomrikAccount = boolOf(d, "_isPomrikAccount");
  alwaysDirectToChat = boolOf(d, "_alwaysDirectToChat");
  initiateVoskCallCallback = callbackOf(d, "_initiateVoskCallCallback");
  shouldHideAllHeaderButtons = boolOf(d, "_shouldHideAllHeaderButtons");
  profileSectionModels = objectOf<const std::vector<std::any>>(d, "_profileSectionModels");
  loggingParentView = objectOf<platform::ui::View>(d, "_loggingParentView");
  flexibleHeaderOnlyShowsContentViews = boolOf(d, "_flexibleHeaderOnlyShowsContentViews");
  disableUseOfNavigationService = boolOf(d, "_disableUseOfNavigationService");
  useEmailAddOnIcon = boolOf(d, "_useEmailAddOnIcon");
}
