#pragma once

// The kit's text controls: outlined text area, outlined text field,
// underlined text field and filled text field. Each keeps a colour per
// element and per state (normal, editing, disabled), a tint colour, the
// font of its text and the fonts of its leading and trailing assistive
// labels. The text area keeps its text font and tint on its inner text view.

#include <array>
#include <map>
#include <memory>
#include <optional>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

enum class ZUVTextControlKind { OutlinedTextArea, OutlinedTextField, UnderlinedTextField, FilledTextField };

enum class ZUVTextControlState : int { Normal = 0, Editing = 1, Disabled = 2 };
inline constexpr std::array<ZUVTextControlState, 3> kZUVTextControlStates = {
    ZUVTextControlState::Normal, ZUVTextControlState::Editing, ZUVTextControlState::Disabled};

enum class ZUVTextControlElement {
  FloatingLabel,
  NormalLabel,
  Text,
  Outline,           // outlined controls
  FilledBackground,  // the filled field
  Underline,         // underlined and filled fields
  LeadingAssistiveLabel,
  TrailingAssistiveLabel,
};

// The text area's inner text view: where its text font and tint go.
class ZUVTextControlTextView : public platform::ui::View {
 public:
  const char* typeName() const override { return "ZUVTextControlTextView"; }
  std::optional<platform::ui::Font> font;
};

class ZUVTextControl : public platform::ui::View {
 public:
  explicit ZUVTextControl(ZUVTextControlKind kind);
  static std::shared_ptr<ZUVTextControl> create(ZUVTextControlKind kind) {
    return std::make_shared<ZUVTextControl>(kind);
  }
  const char* typeName() const override { return "ZUVTextControl"; }

  ZUVTextControlKind kind() const { return kind_; }
  // Whether the control draws |element| (an outline only on outlined
  // controls, and so on); setting another element's colour is ignored.
  bool hasElement(ZUVTextControlElement element) const;

  void setColor(ZUVTextControlElement element, std::optional<platform::ui::Color> color,
                ZUVTextControlState state);
  std::optional<platform::ui::Color> color(ZUVTextControlElement element, ZUVTextControlState state) const;

  // The text view of the text area; none for the fields.
  const std::shared_ptr<ZUVTextControlTextView>& textView() const { return textView_; }

  // The font of the text: the text view's for the area, the field's own
  // otherwise.
  void setTextFont(std::optional<platform::ui::Font> font);
  std::optional<platform::ui::Font> textFont() const;
  std::optional<platform::ui::Font> leadingAssistiveLabelFont;
  std::optional<platform::ui::Font> trailingAssistiveLabelFont;

  // The tint in force: the text view's for the area, the field's otherwise.
  void setControlTintColor(std::optional<platform::ui::Color> color);
  std::optional<platform::ui::Color> controlTintColor() const;

 private:
  ZUVTextControlKind kind_;
  std::map<std::pair<ZUVTextControlElement, ZUVTextControlState>, platform::ui::Color> colors_;
  std::shared_ptr<ZUVTextControlTextView> textView_;
  std::optional<platform::ui::Font> font_;
  std::optional<platform::ui::Color> tint_;
};
