#pragma once

// The kit's text-input controllers (the earlier generation of text inputs):
// a controller is attached to a text input and colours it and its labels.
// The filled controller adds a border fill; the outlined ones (field and
// text area) offer floating placeholder colours as well.

#include <memory>
#include <optional>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

enum class ZUVTextInputControllerKind { Filled, Outlined, OutlinedTextArea };

// The text input a controller drives: its text colour and font, and the
// border view around it.
struct ZUVTextInput {
  struct BorderView {
    std::optional<platform::ui::Color> fillColor;
    std::optional<platform::ui::Color> strokeColor;
  };
  std::optional<platform::ui::Color> textColor;
  std::optional<platform::ui::Font> font;
  BorderView borderView;
};

// The class-wide default fonts of one controller type. A type that does not
// offer a default leaves its setter empty.
struct ZUVTextInputControllerFontDefaults {
  std::optional<platform::ui::Font> textInputFont;
  std::optional<platform::ui::Font> inlinePlaceholderFont;
  std::optional<platform::ui::Font> leadingUnderlineLabelFont;
  std::optional<platform::ui::Font> trailingUnderlineLabelFont;
};

// A controller type, as code that sets class-wide defaults sees it.
struct ZUVTextInputControllerClass {
  ZUVTextInputControllerFontDefaults* defaults = nullptr;  // none: no default setters
  bool respondsToTextInputFontDefault = false;
  bool respondsToInlinePlaceholderFontDefault = false;
  bool respondsToLeadingUnderlineLabelFontDefault = false;
  bool respondsToTrailingUnderlineLabelFontDefault = false;
};

class ZUVTextInputController {
 public:
  ZUVTextInputController(ZUVTextInputControllerKind kind, std::shared_ptr<ZUVTextInput> textInput);

  ZUVTextInputControllerKind kind() const { return kind_; }
  const std::shared_ptr<ZUVTextInput>& textInput() const { return textInput_; }
  // Every kit controller type offers the four class-wide font defaults.
  static ZUVTextInputControllerClass controllerClass(ZUVTextInputControllerKind kind);
  static const ZUVTextInputControllerFontDefaults& fontDefaults(ZUVTextInputControllerKind kind);

  // Whether the controller has floating placeholder colours (the outlined
  // controllers do).
  bool supportsFloatingPlaceholder() const { return kind_ != ZUVTextInputControllerKind::Filled; }

  std::optional<platform::ui::Color> activeColor;
  std::optional<platform::ui::Color> normalColor;
  std::optional<platform::ui::Color> disabledColor;
  std::optional<platform::ui::Color> errorColor;
  std::optional<platform::ui::Color> inlinePlaceholderColor;
  std::optional<platform::ui::Color> floatingPlaceholderNormalColor;
  std::optional<platform::ui::Color> floatingPlaceholderActiveColor;
  std::optional<platform::ui::Color> leadingUnderlineLabelTextColor;
  std::optional<platform::ui::Color> trailingUnderlineLabelTextColor;
  std::optional<platform::ui::Color> borderFillColor;  // the filled controller's
  std::optional<platform::ui::Color> clearButtonTintColor;

  // Own fonts; none falls back to the type's class-wide default.
  void setTextInputFont(std::optional<platform::ui::Font> font);
  std::optional<platform::ui::Font> textInputFont() const;
  std::optional<platform::ui::Font> inlinePlaceholderFont;
  std::optional<platform::ui::Font> leadingUnderlineLabelFont;
  std::optional<platform::ui::Font> trailingUnderlineLabelFont;

 private:
  ZUVTextInputControllerKind kind_;
  std::shared_ptr<ZUVTextInput> textInput_;
  std::optional<platform::ui::Font> textInputFont_;
};
