#pragma once

#include <memory>
#include <optional>

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

namespace platform::ui {

// Platform raw values.
enum class BlurEffectStyle : int {
  ExtraLight = 0,
  Light = 1,
  Dark = 2,
  Regular = 4,
  Prominent = 5,
  SystemUltraThinMaterial = 6,
  SystemThinMaterial = 7,
  SystemMaterial = 8,
  SystemThickMaterial = 9,
  SystemChromeMaterial = 10,
  SystemUltraThinMaterialLight = 11,
  SystemThinMaterialLight = 12,
  SystemMaterialLight = 13,
  SystemThickMaterialLight = 14,
  SystemChromeMaterialLight = 15,
  SystemUltraThinMaterialDark = 16,
  SystemThinMaterialDark = 17,
  SystemMaterialDark = 18,
  SystemThickMaterialDark = 19,
  SystemChromeMaterialDark = 20,
};

// A blurred backdrop. Nothing is blurred here: it draws as a box tinted for
// its style (effectTint), under its content view, which fills it and holds
// the subviews put on the effect.
class VisualEffectView : public View {
 public:
  explicit VisualEffectView(std::optional<BlurEffectStyle> effect = std::nullopt);
  const char* typeName() const override { return "VisualEffectView"; }

  const std::optional<BlurEffectStyle>& effect() const { return effect_; }
  void setEffect(std::optional<BlurEffectStyle> effect) { effect_ = effect; }
  const View::Ptr& contentView() const { return contentView_; }

  // The colour of the box for the style, resolved against the view's
  // traits (material styles follow light or dark mode); none without an
  // effect.
  std::optional<Color> effectTint() const;

  void layoutSubviews() override;

 private:
  std::optional<BlurEffectStyle> effect_;
  View::Ptr contentView_;
};

}  // namespace platform::ui
