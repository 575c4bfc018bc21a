#pragma once

#include <optional>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

namespace platform::ui {

enum class TextAlignment : int { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };

// A view showing text. Its size is a rough estimate until text measurement
// exists.
class Label : public View {
 public:
  Label() = default;
  explicit Label(std::string text) : text_(std::move(text)) {}
  const char* typeName() const override { return "Label"; }

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const Font& font() const { return font_; }
  void setFont(Font font);
  // Dynamic colours are resolved when drawn.
  const std::optional<Color>& textColor() const { return textColor_; }
  void setTextColor(std::optional<Color> color) { textColor_ = std::move(color); }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a) { alignment_ = a; }
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int n) { numberOfLines_ = n; }
  bool adjustsFontForContentSizeCategory() const { return adjustsFont_; }
  void setAdjustsFontForContentSizeCategory(bool a) { adjustsFont_ = a; }

  Size intrinsicContentSize() const override;
  Size sizeThatFits(Size size) const override;

 protected:
  std::string debugDescription() const override;

 private:
  std::string text_;
  Font font_ = Font::systemFont(17);
  std::optional<Color> textColor_;
  TextAlignment alignment_ = TextAlignment::Natural;
  int numberOfLines_ = 1;
  bool adjustsFont_ = false;
};

}  // namespace platform::ui
