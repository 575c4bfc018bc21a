#pragma once

#include <memory>
#include <optional>

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"

// The host's text-button family; here only the bubble's action buttons.
class QEMButton : public platform::ui::Button {
 public:
  QEMButton() : Button(platform::ui::ButtonType::Custom) {}
  const char* typeName() const override { return "QEMButton"; }
  // The title centred in the content insets.
  void layoutSubviews() override;
  // The touch ripple's colour.
  const std::optional<platform::ui::Color>& inkColor() const { return inkColor_; }
  void setInkColor(std::optional<platform::ui::Color> color) { inkColor_ = std::move(color); }

 private:
  std::optional<platform::ui::Color> inkColor_;
};

class QEMTextButton : public QEMButton {
 public:
  static std::shared_ptr<QEMTextButton> create() { return std::make_shared<QEMTextButton>(); }
  const char* typeName() const override { return "QEMTextButton"; }
  bool isSecondaryTextButton() const { return secondary_; }
  void setIsSecondaryTextButton(bool secondary) { secondary_ = secondary; }

 private:
  bool secondary_ = false;
};
