#include "uikit/common/JEXResources.h"

#include <array>
#include <map>
#include <mutex>

#include "platform/bundle/MainBundle.h"
#include "platform/bundle/StringTable.h"
#include "platform/ui/Control.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Screen.h"
#include "platform/ui/text/FontLibrary.h"

namespace ui = platform::ui;

namespace {

constexpr std::array<const char*, 32> kCoreStringKeys = {
    "ZintraKitCoreAccessibilityNavigateBack",
    "ZintraKitCoreAddButton",
    "ZintraKitCoreArrowBackButton",
    "ZintraKitCoreArrowForwardButton",
    "ZintraKitCoreVolumeDownButton",
    "ZintraKitCoreVolumeMuteButton",
    "ZintraKitCoreVolumeOffButton",
    "ZintraKitCoreVolumeUpButton",
    "ZintraKitCoreCancelButton",
    "ZintraKitCoreCheckButton",
    "ZintraKitCoreChevronLeftButton",
    "ZintraKitCoreChevronRightButton",
    "ZintraKitCoreClearButton",
    "ZintraKitCoreCloseButton",
    "ZintraKitCoreCreateButton",
    "ZintraKitCoreDeleteButton",
    "ZintraKitCoreEmailButton",
    "ZintraKitCoreHelpButton",
    "ZintraKitCoreInfoButton",
    "ZintraKitCoreKeyboardButton",
    "ZintraKitCoreMenuButton",
    "ZintraKitCoreMoreHorizButton",
    "ZintraKitCoreMoreVertButton",
    "ZintraKitCorePersonButton",
    "ZintraKitCoreRefreshButton",
    "ZintraKitCoreReplyButton",
    "ZintraKitCoreReplyAllButton",
    "ZintraKitCoreSearchButton",
    "ZintraKitCoreSettingsButton",
    "ZintraKitCoreStarButton",
    "ZintraKitCoreTextSMSButton",
    "ZintraKitCoreTextFieldCharacterCountAndLimit",
};

constexpr char kCoreBundle[] = "ZintraKitCore.bundle";
constexpr std::string_view kBundleSuffix = ".bundle";

// Names become path components: only a plain file name qualifies.
bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

// Image names may have folders ("system_icons/done") but never leave the
// bundle.
bool isRelativeResourceName(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  for (const auto& part : std::filesystem::path(name)) {
    if (part == ".." || part == ".") return false;
  }
  return name.find('\0') == std::string::npos;
}

JEXResources::Image pngIn(const std::filesystem::path& directory, const std::string& name) {
  if (!isRelativeResourceName(name)) return nullptr;
  std::error_code ec;
  const auto file = directory / (name + ".png");
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
  return ui::Image::fromPngFile(file);
}

std::string tableNameOf(const std::string& bundleName) {
  if (bundleName.size() > kBundleSuffix.size() &&
      bundleName.compare(bundleName.size() - kBundleSuffix.size(), kBundleSuffix.size(), kBundleSuffix) == 0) {
    return bundleName.substr(0, bundleName.size() - kBundleSuffix.size());
  }
  return bundleName;
}

}  // namespace

const char* JEXCoreStringKey(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(kCoreStringKeys.size())) return nullptr;
  return kCoreStringKeys[static_cast<size_t>(index)];
}

JEXResources& JEXResources::sharedInstance() {
  static JEXResources* instance = new JEXResources();
  return *instance;
}

const std::filesystem::path& JEXResources::baseBundle() {
  static const std::filesystem::path base = platform::bundle::MainBundle::main().resourcesDirectory();
  return base;
}

std::filesystem::path JEXResources::bundlePathWithName(const std::string& name) { return baseBundle() / name; }

JEXResources::Image JEXResources::tintImage(const Image& image, const std::optional<ui::Color>& color) {
  if (!color || !image) return image;
  return image->tinted(*color);
}

std::optional<std::filesystem::path> JEXResources::bundleWithName(const std::string& name) const {
  if (!isPlainName(name)) return std::nullopt;
  std::error_code ec;
  for (const auto& candidate : {bundlePathWithName(name), platform::bundle::MainBundle::main().resourcesDirectory() / name}) {
    if (std::filesystem::is_directory(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

JEXResources::Image JEXResources::imageFromAssetCatalogWithResourceName(
    const std::string& name, const std::optional<std::string>& bundleName) const {
  std::optional<std::filesystem::path> bundle = bundleName ? bundleWithName(*bundleName) : std::nullopt;
  if (auto image = pngIn(bundle ? *bundle / "Assets" : ui::Image::assetDirectory(), name)) return image;
  return pngIn(platform::bundle::MainBundle::main().resourcesDirectory() / "Assets", name);
}

JEXResources::Image JEXResources::imageWithResourceName(const std::string& name,
                                                        const std::optional<std::string>& bundleName) const {
  if (!bundleName) return imageFromAssetCatalogWithResourceName(name);
  if (!isPlainName(*bundleName)) return nullptr;
  return pngIn(bundlePathWithName(*bundleName), name);
}

JEXResources::Image JEXResources::imageWithResourceName(const std::string& name,
                                                        const std::optional<std::string>& bundleName,
                                                        const std::optional<ui::Color>& tintColor) const {
  return tintImage(imageWithResourceName(name, bundleName), tintColor);
}

std::string JEXResources::stringForKey(const std::string& key, const std::string& bundleName) const {
  auto bundle = bundleWithName(bundleName);
  if (!bundle) return key;
  const std::string table = tableNameOf(bundleName);
  // Each bundle's table is read once and kept.
  static std::mutex mutex;
  static std::map<std::filesystem::path, std::optional<platform::bundle::StringTable>> tables;
  std::lock_guard lock(mutex);
  auto it = tables.find(*bundle / table);
  if (it == tables.end()) {
    it = tables.emplace(*bundle / table, platform::bundle::loadStringTable(*bundle / (table + ".json"), table)).first;
  }
  if (!it->second) return key;
  auto entry = it->second->find(key);
  return entry == it->second->end() ? key : entry->second;
}

JEXResources::Image JEXResources::coreImageWithResourceName(const std::string& name) const {
  return imageWithResourceName(name, std::string(kCoreBundle));
}

std::string JEXResources::coreStringForID(int32_t index) const {
  const char* key = JEXCoreStringKey(index);
  // Out of the table there is no key to look up (and no array to read past).
  if (!key) return {};
  return stringForKey(key, kCoreBundle);
}

JEXResources::Image JEXResources::checkboxImageForState(uint32_t state) const {
  if (state & ui::ControlState::Selected) return coreImageWithResourceName("checkbox_checked");
  if (state == ui::ControlState::Normal) return coreImageWithResourceName("checkbox");
  return nullptr;
}

JEXResources::Image JEXResources::cellBackgroundSelectedDarkImage() const {
  auto image = coreImageWithResourceName("cell_background_selected_dark");
  return image ? image->resizableImage({4, 4, 4, 4}) : nullptr;
}

JEXResources::Image JEXResources::cellDividerImage() const { return coreImageWithResourceName("cell_divider"); }
JEXResources::Image JEXResources::cellDisclosureAccessoryImage() const {
  return coreImageWithResourceName("cell_disclosure_accessory");
}
JEXResources::Image JEXResources::checkmarkImage() const { return coreImageWithResourceName("checkmark"); }

JEXResources::Image JEXResources::buttonBackgroundImageNamed(const std::string& name) const {
  auto image = coreImageWithResourceName(name);
  return image ? image->resizableImage({5, 5, 5, 5}) : nullptr;
}

JEXResources::Image JEXResources::blueButtonBackgroundImageForState(uint32_t state) const {
  if (state & ui::ControlState::Highlighted) return buttonBackgroundImageNamed("button_blue_highlighted");
  if (state == ui::ControlState::Normal) return buttonBackgroundImageNamed("button_blue");
  return nullptr;
}

JEXResources::Image JEXResources::highlightedBackgroundForHeight(double height) const {
  static std::mutex mutex;
  static std::map<std::string, Image> cache;
  // Heights that are not finite, negative or absurd draw nothing.
  if (!(height >= 0) || height > ui::Image::kMaxSurfaceSide) return nullptr;
  const std::string name = "highlightedBackgroundForHeight:" + std::to_string(static_cast<long long>(height));
  std::lock_guard lock(mutex);
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  const ui::Color color = colorForHighlightState();
  Image image = ui::ImageRenderer({1, height}).image([&](ui::GraphicsContext& context) {
    context.fillRect({0, 0, 1, height}, color);
  });
  cache[name] = image;
  return image;
}

namespace {
constexpr uint32_t kAppliedStates[] = {ui::ControlState::Normal, ui::ControlState::Highlighted,
                                       ui::ControlState::Disabled, ui::ControlState::Selected,
                                       ui::ControlState::Highlighted | ui::ControlState::Selected};
}  // namespace

void JEXResources::applyImageSelector(StateImageSelector selector, ui::Button& button) const {
  for (uint32_t state : kAppliedStates) button.setImage((this->*selector)(state), state);
}

void JEXResources::applyBackgroundImageSelector(StateImageSelector selector, ui::Button& button) const {
  for (uint32_t state : kAppliedStates) button.setBackgroundImage((this->*selector)(state), state);
}

ui::Font JEXResources::fontWithName(const std::string& name, double size) const {
  if (ui::text::fontNamed(name, size)) return ui::Font::named(name, size);
  return ui::Font::systemFont(size);
}
ui::Font JEXResources::textFontWithSize(double size) const { return fontWithName("HelveticaNeue", size); }
ui::Font JEXResources::lightTextFontWithSize(double size) const { return fontWithName("HelveticaNeue-Light", size); }
ui::Font JEXResources::mediumTextFontWithSize(double size) const { return fontWithName("HelveticaNeue-Medium", size); }
ui::Font JEXResources::boldTextFontWithSize(double size) const { return fontWithName("HelveticaNeue-Bold", size); }

ui::EdgeInsets JEXResources::cardContentPadding() const {
  static const bool isPad = ui::Device::isPad();
  const double p = isPad ? 24 : 16;
  return {p, p, p, p};
}

ui::Font JEXResources::cardTextFont() const { return ui::Font::systemFont(16, ui::FontWeight::Light); }
ui::Font JEXResources::cardDetailTextFont() const { return ui::Font::systemFont(13); }
