#pragma once

// The kit's button: the platform button with per-state background, image
// tint, border and shadow colours, border widths, elevations and title fonts,
// an ink (touch feedback) and a ripple colour, a disabled alpha, a corner
// radius and an uppercase-title switch. Titles, title colours and images per state are the
// platform button's. A state without its own value falls back as the
// platform button does: a single state bit it holds (disabled, highlighted,
// selected), then normal.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

class ZUVButton : public platform::ui::Button {
 public:
  ZUVButton();
  static std::shared_ptr<ZUVButton> create() { return std::make_shared<ZUVButton>(); }
  const char* typeName() const override { return "ZUVButton"; }

  void setBackgroundColorForState(std::optional<platform::ui::Color> color, uint32_t state);
  std::optional<platform::ui::Color> backgroundColorForState(uint32_t state) const;
  void setImageTintColorForState(std::optional<platform::ui::Color> color, uint32_t state);
  std::optional<platform::ui::Color> imageTintColorForState(uint32_t state) const;

  const std::optional<platform::ui::Color>& inkColor() const { return inkColor_; }
  void setInkColor(std::optional<platform::ui::Color> color) { inkColor_ = std::move(color); }

  // The alpha of the whole button while disabled.
  double disabledAlpha() const { return disabledAlpha_; }
  void setDisabledAlpha(double alpha);

  double cornerRadius() const { return layer().cornerRadius; }
  void setCornerRadius(double radius) { layer().cornerRadius = radius; }

  void setTitleFont(const platform::ui::Font& font);
  // Title fonts per state (none clears the state's own font); the font in
  // force follows the usual state fallback.
  void setTitleFontForState(std::optional<platform::ui::Font> font, uint32_t state);
  std::optional<platform::ui::Font> titleFontForState(uint32_t state) const;

  void setBorderColorForState(std::optional<platform::ui::Color> color, uint32_t state);
  std::optional<platform::ui::Color> borderColorForState(uint32_t state) const;
  void setBorderWidthForState(double width, uint32_t state);
  double borderWidthForState(uint32_t state) const;
  void setShadowColorForState(std::optional<platform::ui::Color> color, uint32_t state);
  std::optional<platform::ui::Color> shadowColorForState(uint32_t state) const;

  // The height above what the button sits on, per state (0 without one), and
  // the elevation of what it sits on.
  void setElevationForState(double elevation, uint32_t state);
  double elevationForState(uint32_t state) const;
  double currentElevation() const { return elevationForState(state()); }
  double baseElevation() const { return baseElevation_; }
  void setBaseElevation(double elevation);
  double absoluteElevation() const { return baseElevation_ + currentElevation(); }

  const std::optional<platform::ui::Color>& rippleColor() const { return rippleColor_; }
  void setRippleColor(std::optional<platform::ui::Color> color) { rippleColor_ = std::move(color); }

  // The kit uppercases titles unless told otherwise.
  bool isUppercaseTitle() const { return uppercaseTitle_; }
  void setUppercaseTitle(bool uppercase) { uppercaseTitle_ = uppercase; }

  // The smallest size the button lays out at (0: no bound).
  platform::ui::Size minimumSize() const { return minimumSize_; }
  void setMinimumSize(platform::ui::Size size) { minimumSize_ = size; }

  // Called after the traits changed, and after the elevation in force
  // changed (a state change or a new base elevation); each gets the button.
  using TraitChangeBlock = std::function<void(ZUVButton& button, const platform::ui::TraitCollection& previous)>;
  using ElevationChangeBlock = std::function<void(ZUVButton& button)>;
  void setTraitCollectionDidChangeBlock(TraitChangeBlock block) { traitChangeBlock_ = std::move(block); }
  bool hasTraitCollectionDidChangeBlock() const { return static_cast<bool>(traitChangeBlock_); }
  void setElevationDidChangeBlock(ElevationChangeBlock block) { elevationChangeBlock_ = std::move(block); }
  bool hasElevationDidChangeBlock() const { return static_cast<bool>(elevationChangeBlock_); }
  void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;

  // Kept for the platform's touch routing: while this button tracks a touch
  // no other view of its window receives one.
  bool isExclusiveTouch() const { return exclusiveTouch_; }
  void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }

  void layoutSubviews() override;

 protected:
  void stateDidChange() override;

 private:
  template <typename T>
  static std::optional<T> valueForState(const std::map<uint32_t, T>& values, uint32_t state);
  void applyStateAppearance();
  void notifyElevationChangeIfNeeded(double previous);

  std::map<uint32_t, platform::ui::Color> backgroundColors_;
  std::map<uint32_t, platform::ui::Color> imageTintColors_;
  std::map<uint32_t, platform::ui::Color> borderColors_;
  std::map<uint32_t, double> borderWidths_;
  std::map<uint32_t, platform::ui::Color> shadowColors_;
  std::map<uint32_t, double> elevations_;
  std::map<uint32_t, platform::ui::Font> titleFonts_;
  std::optional<platform::ui::Color> inkColor_;
  std::optional<platform::ui::Color> rippleColor_;
  double baseElevation_ = 0;
  bool uppercaseTitle_ = true;
  platform::ui::Size minimumSize_;
  TraitChangeBlock traitChangeBlock_;
  ElevationChangeBlock elevationChangeBlock_;
  uint32_t lastState_ = platform::ui::ControlState::Normal;
  double disabledAlpha_ = 0.12;
  bool exclusiveTouch_ = false;
};
