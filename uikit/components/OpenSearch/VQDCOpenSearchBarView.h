#pragma once

// The open-search bar, least form: the look its brand sets (colours, fonts,
// corner radius) and the elevation awareness it needs (base, current and
// absolute elevation, one callback on elevation changes). The bar's search
// behaviour comes with the open-search UI itself.

#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

class VQDCOpenSearchBarView : public platform::ui::View {
 public:
  const char* typeName() const override { return "VQDCOpenSearchBarView"; }

  std::optional<platform::ui::Color> placeholderTextColor;
  std::optional<platform::ui::Color> leadingBarItemTintColor;
  std::optional<platform::ui::Color> trailingBarItemsTintColor;
  std::optional<platform::ui::Color> rippleColor;
  std::optional<platform::ui::Color> buttonRippleColor;
  std::optional<platform::ui::Font> placeholderFont;

  double cornerRadius() const { return layer().cornerRadius; }
  void setCornerRadius(double radius) { layer().cornerRadius = radius; }

  // Its own elevation, the elevation of what it sits on, and their sum.
  double elevation() const { return elevation_; }
  void setElevation(double elevation);
  double baseElevation() const { return baseElevation_; }
  void setBaseElevation(double elevation);
  double absoluteElevation() const { return baseElevation_ + elevation_; }

  // Run after either elevation changed, with the view and its absolute
  // elevation. One callback at a time: setting another replaces it.
  using ElevationDidChangeBlock = std::function<void(platform::ui::View& view, double absoluteElevation)>;
  void setElevationDidChangeBlock(ElevationDidChangeBlock block) { elevationBlock_ = std::move(block); }
  bool hasElevationDidChangeBlock() const { return static_cast<bool>(elevationBlock_); }

 private:
  void elevationDidChange();

  double elevation_ = 0;
  double baseElevation_ = 0;
  ElevationDidChangeBlock elevationBlock_;
};
