#pragma once

#include <optional>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/ParagraphStyle.h"
#include "platform/ui/text/TextLayout.h"

namespace platform::ui {

// A view showing text, measured by the text library (platform/ui/text): real
// fonts, or the fixed measurer in screen tests.
class Label : public View {
 public:
  Label() = default;
  explicit Label(std::string text) : text_(std::move(text)) {}
  const char* typeName() const override { return "Label"; }

  const std::string& text() const { return text_; }
  // Plain text; drops any attributed text.
  void setText(std::string text);
  // Attributes the text leaves unset take the label's font, colour,
  // alignment and line break mode.
  const std::optional<AttributedString>& attributedText() const { return attributedText_; }
  void setAttributedText(std::optional<AttributedString> text);
  const Font& font() const { return font_; }
  void setFont(Font font);
  // Dynamic colours are resolved when drawn.
  const std::optional<Color>& textColor() const { return textColor_; }
  void setTextColor(std::optional<Color> color) { textColor_ = std::move(color); }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a);
  LineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(LineBreakMode mode);
  // 0: as many lines as the text needs.
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int n);
  // Fonts that follow the text size (preferred fonts, FontMetrics-scaled
  // fonts) are rescaled when the content size category changes.
  bool adjustsFontForContentSizeCategory() const { return adjustsFont_; }
  void setAdjustsFontForContentSizeCategory(bool a) { adjustsFont_ = a; }
  // Shrinking the font (down to minimumScaleFactor of it, when above 0) so
  // the text fits the bounds instead of truncating.
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
  void setAdjustsFontSizeToFitWidth(bool adjusts);
  double minimumScaleFactor() const { return minimumScaleFactor_; }
  void setMinimumScaleFactor(double factor);
  // The width a multi-line label wraps at for its intrinsic size (0: none).
  double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
  void setPreferredMaxLayoutWidth(double width);

  Size intrinsicContentSize() const override;
  Size sizeThatFits(Size size) const override;
  // From the text laid out as for the intrinsic size, centred in the frame
  // as it is drawn (BaselineAnchors.cc).
  BaselinePosition firstBaselinePosition() const override;
  BaselinePosition lastBaselinePosition() const override;
  void traitCollectionDidChange(const TraitCollection& previous) override;

  // The text as shown in the current bounds: shrunk when it adjusts its font
  // size, truncated or cut at the line limit. Coordinates are the text's
  // own (top-left of the first line at 0,0).
  text::TextLayout textLayout() const;
  // The factor the font is shrunk by in the current bounds (1: not shrunk).
  double actualScaleFactor() const;

 protected:
  std::string debugDescription() const override;

 private:
  BaselinePosition baselinePosition(bool first) const;
  AttributedString measuredText() const;
  text::TextContainer container(Size size) const;
  void textGeometryChanged();

  std::string text_;
  std::optional<AttributedString> attributedText_;
  Font font_ = Font::systemFont(17);
  std::optional<Color> textColor_;
  TextAlignment alignment_ = TextAlignment::Natural;
  LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
  int numberOfLines_ = 1;
  bool adjustsFont_ = false;
  bool adjustsFontSizeToFitWidth_ = false;
  double minimumScaleFactor_ = 0;
  double preferredMaxLayoutWidth_ = 0;
};

}  // namespace platform::ui
