#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/ui/Color.h"

// A brand palette: ten tints keyed "50" to "900" and, for every hue but grey,
// four accents keyed "A100", "A200", "A400" and "A700". Palettes are built once
// per process, on first request, and never change, so any thread may read them.
class VQDCVQPalette {
 public:
  VQDCVQPalette(std::map<std::string, platform::ui::Color> tints,
                std::optional<std::map<std::string, platform::ui::Color>> accents);
  VQDCVQPalette(const VQDCVQPalette&) = delete;
  VQDCVQPalette& operator=(const VQDCVQPalette&) = delete;

  // The shared palette of each hue: every call returns the same object.
  static const VQDCVQPalette& zintraRedPalette();
  static const VQDCVQPalette& zintraGreenPalette();
  static const VQDCVQPalette& zintraBluePalette();
  static const VQDCVQPalette& zintraYellowPalette();
  static const VQDCVQPalette& zintraGreyPalette();
  static const VQDCVQPalette& zintraOrangePalette();
  static const VQDCVQPalette& zintraPinkPalette();
  static const VQDCVQPalette& zintraPurplePalette();
  static const VQDCVQPalette& zintraCyanPalette();

  const std::map<std::string, platform::ui::Color>& tints() const { return tints_; }
  // None for a palette without accents (grey).
  const std::optional<std::map<std::string, platform::ui::Color>>& accents() const { return accents_; }

  // A tint by key ("50" ... "900"), or an accent ("A100" ...); none when the
  // palette has no such entry.
  std::optional<platform::ui::Color> tint(const std::string& key) const;
  std::optional<platform::ui::Color> accent(const std::string& key) const;

  platform::ui::Color tint50() const { return *tint("50"); }
  platform::ui::Color tint100() const { return *tint("100"); }
  platform::ui::Color tint200() const { return *tint("200"); }
  platform::ui::Color tint300() const { return *tint("300"); }
  platform::ui::Color tint400() const { return *tint("400"); }
  platform::ui::Color tint500() const { return *tint("500"); }
  platform::ui::Color tint600() const { return *tint("600"); }
  platform::ui::Color tint700() const { return *tint("700"); }
  platform::ui::Color tint800() const { return *tint("800"); }
  platform::ui::Color tint900() const { return *tint("900"); }
  std::optional<platform::ui::Color> accent100() const { return accent("A100"); }
  std::optional<platform::ui::Color> accent200() const { return accent("A200"); }
  std::optional<platform::ui::Color> accent400() const { return accent("A400"); }
  std::optional<platform::ui::Color> accent700() const { return accent("A700"); }

 private:
  std::map<std::string, platform::ui::Color> tints_;
  std::optional<std::map<std::string, platform::ui::Color>> accents_;
};
