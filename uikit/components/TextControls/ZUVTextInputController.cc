#include "uikit/components/TextControls/ZUVTextInputController.h"

namespace {

ZUVTextInputControllerFontDefaults& defaultsFor(ZUVTextInputControllerKind kind) {
  static ZUVTextInputControllerFontDefaults filled, outlined, textArea;
  switch (kind) {
    case ZUVTextInputControllerKind::Filled:
      return filled;
    case ZUVTextInputControllerKind::Outlined:
      return outlined;
    case ZUVTextInputControllerKind::OutlinedTextArea:
      break;
  }
  return textArea;
}

}  // namespace

ZUVTextInputController::ZUVTextInputController(ZUVTextInputControllerKind kind, std::shared_ptr<ZUVTextInput> textInput)
    : kind_(kind), textInput_(textInput ? std::move(textInput) : std::make_shared<ZUVTextInput>()) {}

ZUVTextInputControllerClass ZUVTextInputController::controllerClass(ZUVTextInputControllerKind kind) {
  return {&defaultsFor(kind), true, true, true, true};
}

const ZUVTextInputControllerFontDefaults& ZUVTextInputController::fontDefaults(ZUVTextInputControllerKind kind) {
  return defaultsFor(kind);
}

void ZUVTextInputController::setTextInputFont(std::optional<platform::ui::Font> font) {
  textInputFont_ = font;
  if (font) textInput_->font = std::move(font);
}

std::optional<platform::ui::Font> ZUVTextInputController::textInputFont() const {
  return textInputFont_ ? textInputFont_ : defaultsFor(kind_).textInputFont;
}
