#pragma once

// A check-box row: the box and a label, with an optional body text under
// the label. The box sits at the top of the row or centred on it. A tap on
// the row toggles it and calls the toggle callback with the new state.
//
// Least form for the alerts' check boxes; host controls will complete it.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace orvandakit {

enum class CheckboxAlignment { top, center };

class CheckboxView : public platform::ui::Control {
 public:
  using ToggleCallback = std::function<void(bool isChecked)>;

  static std::shared_ptr<CheckboxView> create(bool isChecked, std::string labelText,
                                              std::optional<std::string> bodyText, CheckboxAlignment alignment);
  CheckboxView(bool isChecked, std::string labelText, std::optional<std::string> bodyText,
               CheckboxAlignment alignment);
  const char* typeName() const override { return "CheckboxView"; }

  bool isChecked() const { return isChecked_; }
  // The user's tap: toggles and tells the callback.
  void toggle();

  const std::string& labelText() const { return labelText_; }
  const std::optional<std::string>& bodyText() const { return bodyText_; }
  CheckboxAlignment checkboxAlignment() const { return alignment_; }
  std::optional<platform::ui::Color> textColor() const { return textColor_; }
  void setTextColor(std::optional<platform::ui::Color> color);
  const std::optional<platform::ui::Font>& labelFont() const { return labelFont_; }
  void setLabelFont(platform::ui::Font font);
  void setToggleCallback(ToggleCallback callback) { onToggle_ = std::move(callback); }

 private:
  bool isChecked_;
  std::string labelText_;
  std::optional<std::string> bodyText_;
  CheckboxAlignment alignment_;
  std::optional<platform::ui::Color> textColor_;
  std::optional<platform::ui::Font> labelFont_;
  ToggleCallback onToggle_;
  std::shared_ptr<platform::ui::Label> label_;
  std::shared_ptr<platform::ui::Label> body_;
};

}  // namespace orvandakit
