#pragma once

// A row of a title and an on/off switch that acts as one control: tapping
// the title flips the switch, and assistive technologies see one element
// carrying the switch's label, value and traits.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "orvandakit/Common/UI/ColorScheme/ColorScheme.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/View.h"

class LabeledSwitch : public platform::ui::View {
 public:
  static constexpr double kVerticalMargin = 8;
  static constexpr double kHorizontalSpacing = 12;

  // |switchFirst|: the switch leads and the title follows; else the title
  // leads and the switch trails.
  static std::shared_ptr<LabeledSwitch> create(std::shared_ptr<ColorScheme> colorScheme, bool switchFirst);
  const char* typeName() const override { return "LabeledSwitch"; }

  bool isOn() const { return toggleSwitch_->isOn(); }
  // Code changes never call onValueChanged.
  void setIsOn(bool on) { toggleSwitch_->setOn(on, false); }
  void setOn(bool on, bool animated) { toggleSwitch_->setOn(on, animated); }
  bool isEnabled() const { return toggleSwitch_->isEnabled(); }
  void setIsEnabled(bool enabled) { toggleSwitch_->setEnabled(enabled); }

  // Told the new state after every change the user makes.
  const std::function<void(bool)>& onValueChanged() const { return onValueChanged_; }
  void setOnValueChanged(std::function<void(bool)> handler) { onValueChanged_ = std::move(handler); }

  const std::shared_ptr<platform::ui::Switch>& toggleSwitch() const { return toggleSwitch_; }
  const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
  bool switchFirst() const { return switchFirst_; }

  // The row speaks for its switch.
  const std::optional<std::string>& accessibilityLabel() const { return toggleSwitch_->accessibilityLabel(); }
  void setAccessibilityLabel(std::optional<std::string> label) {
    View::setAccessibilityLabel(label);
    toggleSwitch_->setAccessibilityLabel(std::move(label));
  }
  const std::optional<std::string>& accessibilityHint() const { return toggleSwitch_->accessibilityHint(); }
  void setAccessibilityHint(std::optional<std::string> hint) {
    View::setAccessibilityHint(hint);
    toggleSwitch_->setAccessibilityHint(std::move(hint));
  }
  const std::optional<std::string>& accessibilityValue() const { return toggleSwitch_->accessibilityValue(); }
  void setAccessibilityValue(std::optional<std::string> value) {
    View::setAccessibilityValue(value);
    toggleSwitch_->setAccessibilityValue(std::move(value));
  }
  uint64_t accessibilityTraits() const { return toggleSwitch_->accessibilityTraits(); }
  void setAccessibilityTraits(uint64_t traits) {
    View::setAccessibilityTraits(traits);
    toggleSwitch_->setAccessibilityTraits(traits);
  }
  // Flips an enabled switch and answers true; a disabled one stays as it is.
  bool accessibilityActivate() override;

  // A title of several lines wraps at the width the layout gave it; the next
  // pass sizes the row for that width.
  void layoutSubviews() override;

  void didToggleSwitch();
  void didTapLabel();

  // Use create().
  LabeledSwitch(std::shared_ptr<ColorScheme> colorScheme, bool switchFirst);

 private:
  void setUp();
  bool toggleIfEnabled();

  const std::shared_ptr<ColorScheme> colorScheme_;
  const bool switchFirst_;
  std::shared_ptr<platform::ui::Switch> toggleSwitch_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::function<void(bool)> onValueChanged_;
};
