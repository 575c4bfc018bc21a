#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/TextInputTraits.h"
#include "platform/ui/text/AttributedString.h"

namespace platform::ui {

class TextField;

// Every method is optional. Held weakly.
class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField& field) { return (void)field, true; }
  virtual void textFieldDidBeginEditing(TextField& field) { (void)field; }
  virtual bool textFieldShouldEndEditing(TextField& field) { return (void)field, true; }
  virtual void textFieldDidEndEditing(TextField& field) { (void)field; }
  // |range| is in UTF-16 units, already cut to the text.
  virtual bool shouldChangeCharacters(TextField& field, TextRange range, const std::string& replacement) {
    return (void)field, (void)range, (void)replacement, true;
  }
  virtual bool textFieldShouldClear(TextField& field) { return (void)field, true; }
  virtual bool textFieldShouldReturn(TextField& field) { return (void)field, true; }
};

// Platform raw values.
enum class TextFieldViewMode : int { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };
enum class TextBorderStyle : int { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };

// A one-line text input. A tap makes it first responder (editing begins,
// the keyboard shows); typing goes through the delegate, one character at a
// time, and sends EditingChanged. Setting the text in code asks no one and
// sends nothing. Return asks textFieldShouldReturn and, when an action
// listens for EditingDidEndOnExit, sends it and ends editing.
class TextField : public Control, public KeyInput {
 public:
  TextField() = default;
  explicit TextField(Rect frame) : Control(frame) {}
  const char* typeName() const override { return "TextField"; }

  const std::string& text() const { return text_; }
  void setText(std::string text);
  // The text with its attributes. Set, it also sets the text; the text set
  // or edited otherwise comes back with no attributes.
  AttributedString attributedText() const;
  void setAttributedText(const AttributedString& text);
  const std::optional<std::string>& placeholder() const { return placeholder_; }
  void setPlaceholder(std::optional<std::string> placeholder) { placeholder_ = std::move(placeholder); }
  const Font& font() const { return font_; }
  void setFont(Font font) { font_ = std::move(font); }
  const std::optional<Color>& textColor() const { return textColor_; }
  void setTextColor(std::optional<Color> color) { textColor_ = std::move(color); }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a) { alignment_ = a; }
  TextBorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(TextBorderStyle style) { borderStyle_ = style; }
  bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
  void setClearsOnBeginEditing(bool clears) { clearsOnBeginEditing_ = clears; }

  TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
  void setClearButtonMode(TextFieldViewMode mode) { clearButtonMode_ = mode; }
  const View::Ptr& leftView() const { return leftView_; }
  void setLeftView(View::Ptr view);
  TextFieldViewMode leftViewMode() const { return leftViewMode_; }
  void setLeftViewMode(TextFieldViewMode mode) { leftViewMode_ = mode; }
  const View::Ptr& rightView() const { return rightView_; }
  void setRightView(View::Ptr view);
  TextFieldViewMode rightViewMode() const { return rightViewMode_; }
  void setRightViewMode(TextFieldViewMode mode) { rightViewMode_ = mode; }
  // Whether the clear button shows now (mode, editing and text).
  bool isClearButtonShown() const;

  TextInputTraits& traits() { return traits_; }
  const TextInputTraits& traits() const { return traits_; }
  bool isSecureTextEntry() const { return traits_.secureTextEntry; }
  void setSecureTextEntry(bool secure) { traits_.secureTextEntry = secure; }
  KeyboardType keyboardType() const { return traits_.keyboardType; }
  void setKeyboardType(KeyboardType type) { traits_.keyboardType = type; }
  ReturnKeyType returnKeyType() const { return traits_.returnKeyType; }
  void setReturnKeyType(ReturnKeyType type) { traits_.returnKeyType = type; }

  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

  bool isEditing() const { return editing_; }
  // The caret or selection, in UTF-16 units; kept within the text.
  TextRange selectedRange() const { return selectedRange_; }
  void setSelectedRange(TextRange range);

  // Geometry hooks, in the field's bounds; subclasses move the parts.
  virtual Rect borderRect(Rect bounds) const { return bounds; }
  // Where the text is drawn when not editing: the bounds less the border's
  // padding and the side views or clear button that show.
  virtual Rect textRect(Rect bounds) const;
  virtual Rect editingRect(Rect bounds) const { return textRect(bounds); }
  virtual Rect placeholderRect(Rect bounds) const { return textRect(bounds); }
  // 19 points square, 5 points in from the right edge, centred vertically.
  virtual Rect clearButtonRect(Rect bounds) const;
  virtual Rect leftViewRect(Rect bounds) const;
  virtual Rect rightViewRect(Rect bounds) const;

  // The clear button: asks textFieldShouldClear, then empties the text and
  // sends EditingChanged. A tap on it while shown does the same.
  void clearButtonTapped();

  // Responder and typing.
  bool canBecomeFirstResponder() const override { return isEnabled(); }
  // Asks textFieldShouldEndEditing (not asked when editing is forced to end).
  bool canResignFirstResponder() const override;
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool hasText() const override { return !text_.empty(); }
  void insertText(const std::string& text) override;
  void deleteBackward() override;
  // Replaces |range| (clamped) if the delegate agrees; returns whether it
  // did.
  bool replaceCharacters(TextRange range, const std::string& replacement);

  void endTracking(const Touch& touch, bool inside) override;
  Size intrinsicContentSize() const override;

 protected:
  std::string debugDescription() const override;

 private:
  bool viewShows(const View::Ptr& view, TextFieldViewMode mode) const;
  void returnPressed();

  std::string text_;
  std::optional<AttributedString> attributedText_;
  std::optional<std::string> placeholder_;
  Font font_ = Font::systemFont(17);
  std::optional<Color> textColor_;
  TextAlignment alignment_ = TextAlignment::Natural;
  TextBorderStyle borderStyle_ = TextBorderStyle::None;
  bool clearsOnBeginEditing_ = false;
  TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
  View::Ptr leftView_;
  TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
  View::Ptr rightView_;
  TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
  TextInputTraits traits_;
  std::weak_ptr<TextFieldDelegate> delegate_;
  bool editing_ = false;
  TextRange selectedRange_;
};

}  // namespace platform::ui
