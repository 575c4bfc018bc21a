#pragma once

// The in-house UI kit's resources: images, string tables and fonts shipped
// in resource bundle directories ("ZintraKitCore.bundle") inside the
// resources folder of the program, plus the kit's fixed colours and metrics.
// Kit parts add their own resource methods on top of these operations.
//
// The shared instance and the base bundle are made once (any thread); the
// rest is used on the main thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

class JEXResources {
 public:
  using Image = platform::ui::Image::Ptr;

  static JEXResources& sharedInstance();
  // The resources folder of the bundle holding the kit: the program's.
  static const std::filesystem::path& baseBundle();
  // The base bundle's resources folder with |name| appended.
  static std::filesystem::path bundlePathWithName(const std::string& name);
  // A tinted copy (the colour where the image is opaque), or |image| itself
  // without a colour.
  static Image tintImage(const Image& image, const std::optional<platform::ui::Color>& color);

  // The directory of the bundle |name| when it exists. Only plain names
  // ("ZintraKitCore.bundle") are taken.
  std::optional<std::filesystem::path> bundleWithName(const std::string& name) const;
  // The catalogue image |name| (the named bundle's "Assets" folder, else the
  // base bundle's asset folder), then the main bundle's; none when missing.
  Image imageFromAssetCatalogWithResourceName(const std::string& name,
                                              const std::optional<std::string>& bundleName = std::nullopt) const;
  // Without a bundle name: the catalogue lookup. With one: <bundle>/<name>.png
  // only, never the catalogue.
  Image imageWithResourceName(const std::string& name, const std::optional<std::string>& bundleName) const;
  Image imageWithResourceName(const std::string& name, const std::optional<std::string>& bundleName,
                              const std::optional<platform::ui::Color>& tintColor) const;
  // The text of |key| in the bundle's table (named like the bundle without
  // ".bundle"); the key itself when there is none.
  std::string stringForKey(const std::string& key, const std::string& bundleName) const;

  Image coreImageWithResourceName(const std::string& name) const;
  // One of the kit's 32 core strings; the empty string for any other index.
  std::string coreStringForID(int32_t index) const;
  std::string accessibilityNavigateBackString() const { return coreStringForID(0); }

  Image checkboxImageForState(uint32_t controlState) const;
  Image cellBackgroundSelectedDarkImage() const;
  Image cellDividerImage() const;
  Image cellDisclosureAccessoryImage() const;
  Image checkmarkImage() const;
  Image buttonBackgroundImageNamed(const std::string& name) const;
  Image blueButtonBackgroundImageForState(uint32_t controlState) const;
  // 1 point wide and |height| high in the highlight colour; cached by the
  // height truncated to whole points.
  Image highlightedBackgroundForHeight(double height) const;

  // An image per control state: normal, highlighted, disabled, selected and
  // highlighted-and-selected, in that order, each set on |button|.
  using StateImageSelector = Image (JEXResources::*)(uint32_t controlState) const;
  void applyImageSelector(StateImageSelector selector, platform::ui::Button& button) const;
  void applyBackgroundImageSelector(StateImageSelector selector, platform::ui::Button& button) const;

  platform::ui::Font textFontWithSize(double size) const;
  platform::ui::Font lightTextFontWithSize(double size) const;
  platform::ui::Font mediumTextFontWithSize(double size) const;
  platform::ui::Font boldTextFontWithSize(double size) const;
  // The named face, or the system font of |size| when it is not available.
  platform::ui::Font fontWithName(const std::string& name, double size) const;

  platform::ui::Color backgroundColor() const { return platform::ui::Color::fromHex(0xEEEEEE); }
  platform::ui::Color darkTextColor() const { return platform::ui::Color::fromHex(0x212121); }
  platform::ui::Color mediumTextColor() const { return platform::ui::Color::fromHex(0x555555); }
  platform::ui::Color lightTextColor() const { return platform::ui::Color::fromHex(0x999999); }
  platform::ui::Color actionColor() const { return platform::ui::Color::fromHex(0x4C90F9); }
  std::optional<platform::ui::Color> highlightedTextColor() const { return std::nullopt; }
  platform::ui::Color colorForHighlightState() const { return platform::ui::Color::fromHex(0xE0E0E0); }
  std::pair<platform::ui::Color, platform::ui::Color> gradientColorsForHighlight() const {
    return {platform::ui::Color::fromHex(0xE0E0E0), platform::ui::Color::fromHex(0xE0E0E0)};
  }
  std::pair<platform::ui::Color, platform::ui::Color> gradientColorsForDarkHighlight() const {
    return {platform::ui::Color::fromHex(0x555555), platform::ui::Color::fromHex(0x222222)};
  }
  double minimumCardHeaderFontSize() const { return 14; }
  // 24 on every side on a tablet, else 16; the idiom is read once.
  platform::ui::EdgeInsets cardContentPadding() const;
  platform::ui::Font cardTextFont() const;
  platform::ui::Font cardDetailTextFont() const;

 private:
  JEXResources() = default;
};

// The key of core string |index|, or nullptr outside 0-31.
const char* JEXCoreStringKey(int32_t index);
