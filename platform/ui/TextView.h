#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/TextInputTraits.h"

namespace platform::ui {

class TextView;

// Every method is optional. Held weakly.
class TextViewDelegate {
 public:
  virtual ~TextViewDelegate() = default;
  virtual bool textViewShouldBeginEditing(TextView& view) { return (void)view, true; }
  virtual void textViewDidBeginEditing(TextView& view) { (void)view; }
  virtual bool textViewShouldEndEditing(TextView& view) { return (void)view, true; }
  virtual void textViewDidEndEditing(TextView& view) { (void)view; }
  // |range| is in UTF-16 units, already cut to the text.
  virtual bool shouldChangeText(TextView& view, TextRange range, const std::string& replacement) {
    return (void)view, (void)range, (void)replacement, true;
  }
  virtual void textViewDidChange(TextView& view) { (void)view; }
  virtual void textViewDidChangeSelection(TextView& view) { (void)view; }
};

// A scrollable, multi-line text input. A tap on an editable text view makes
// it first responder; typed text (return types a line break) goes through
// shouldChangeText and then textViewDidChange. Setting the text in code
// tells no one.
class TextView : public ScrollView, public KeyInput {
 public:
  TextView() = default;
  const char* typeName() const override { return "TextView"; }

  const std::string& text() const { return text_; }
  // Plain text; drops any attributes.
  void setText(std::string text);
  // The text with its attributes (TextViewText.cc); plain text comes back
  // with the view's font and colour. Setting it also sets the text. Edits
  // keep the attributes around them; typed text takes those of the
  // character before it. Attributes left unset are measured with the view's
  // font and alignment.
  AttributedString attributedText() const;
  void setAttributedText(const AttributedString& text);
  const Font& font() const { return font_; }
  void setFont(Font font);
  const std::optional<Color>& textColor() const { return textColor_; }
  void setTextColor(std::optional<Color> color) { textColor_ = std::move(color); }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a) { alignment_ = a; }
  EdgeInsets textContainerInset() const { return textContainerInset_; }
  void setTextContainerInset(EdgeInsets insets) {
    textContainerInset_ = insets;
    textGeometryChanged();
  }

  bool isEditable() const { return editable_; }
  void setEditable(bool editable);
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable) { selectable_ = selectable; }

  TextInputTraits& traits() { return traits_; }
  const TextInputTraits& traits() const { return traits_; }

  std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }

  bool isEditing() const { return editing_; }
  TextRange selectedRange() const { return selectedRange_; }
  void setSelectedRange(TextRange range);

  bool canBecomeFirstResponder() const override { return editable_; }
  bool canResignFirstResponder() const override;
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool hasText() const override { return !text_.empty(); }
  void insertText(const std::string& text) override;
  void deleteBackward() override;
  bool replaceText(TextRange range, const std::string& replacement);

  void touchesEnded(const std::vector<Touch>& touches) override;

  // Measuring with the text engine, as labels do: the text wraps at the
  // bounds' width less the container inset and lineFragmentPadding a side.
  static constexpr double lineFragmentPadding = 5;
  text::TextLayout textLayout() const;
  // The size that shows all the text at |size|'s width (unwrapped without
  // one), insets included.
  Size sizeThatFits(Size size) const override;
  // Only without scrolling does the text give the view a natural size.
  Size intrinsicContentSize() const override;
  // The content size follows the text.
  void layoutSubviews() override;

 private:
  AttributedString measuredText() const;
  text::TextContainer container(double width) const;
  void textGeometryChanged();
  // Keeps the attributed text in step with an edit of |range| (clamped).
  void replaceAttributedCharacters(TextRange range, const std::string& replacement);

  std::string text_;
  std::optional<AttributedString> attributedText_;
  Font font_ = Font::systemFont(12);
  std::optional<Color> textColor_;
  TextAlignment alignment_ = TextAlignment::Natural;
  EdgeInsets textContainerInset_{8, 0, 8, 0};
  bool editable_ = true;
  bool selectable_ = true;
  TextInputTraits traits_;
  std::weak_ptr<TextViewDelegate> delegate_;
  bool editing_ = false;
  TextRange selectedRange_;
};

}  // namespace platform::ui
