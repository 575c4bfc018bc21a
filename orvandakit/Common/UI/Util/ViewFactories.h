#pragma once

// Labels and text views made the same way on every screen, and the tap test
// for links inside a label's attributed text.

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/ui/Accessibility.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/text/TextRange.h"

// A new label of type |L|: the text (none leaves it empty), colour and font,
// the header trait when |isHeader|, no user interaction, sized to fit.
template <class L = platform::ui::Label>
  requires std::is_base_of_v<platform::ui::Label, L>
std::shared_ptr<L> LabelMake(const std::optional<std::string>& text, const platform::ui::Color& textColor,
                             const platform::ui::Font& font, bool isHeader = false,
                             bool translatesAutoresizingMaskIntoConstraints = false) {
  auto label = std::make_shared<L>();
  label->setTranslatesAutoresizingMaskIntoConstraints(translatesAutoresizingMaskIntoConstraints);
  if (text) label->setText(*text);
  label->setTextColor(textColor);
  label->setFont(font);
  if (isHeader) {
    label->setAccessibilityTraits(label->accessibilityTraits() | platform::ui::AccessibilityTraits::Header);
  }
  label->setUserInteractionEnabled(false);
  label->sizeToFit();
  return label;
}

// A new read-only, selectable text view of type |T| for text with links: the
// text, colour and font on a clear background, its text pulled 5 points to
// the left so it lines up with labels, user interaction on, sized to fit.
template <class T = platform::ui::TextView>
  requires std::is_base_of_v<platform::ui::TextView, T>
std::shared_ptr<T> TextViewMake(const std::string& text, const platform::ui::Color& textColor,
                                const platform::ui::Font& font,
                                bool translatesAutoresizingMaskIntoConstraints = false) {
  auto view = std::make_shared<T>();
  view->setTranslatesAutoresizingMaskIntoConstraints(translatesAutoresizingMaskIntoConstraints);
  view->setText(text);
  view->setTextColor(textColor);
  view->setFont(font);
  view->setBackgroundColor(platform::ui::Color::clear());
  platform::ui::EdgeInsets inset = view->textContainerInset();
  inset.left = -5;
  view->setTextContainerInset(inset);
  view->setUserInteractionEnabled(true);
  view->setEditable(false);
  view->setSelectable(true);
  view->sizeToFit();
  return view;
}

// Sets |text| with the default move-in transition from the bottom.
void LabelSetTextAnimated(platform::ui::Label& label, const std::string& text);

// Whether the tap of |recognizer| lies on a character of |label|'s
// attributed text inside |range| (UTF-16). False without attributed text.
bool TapDidTapAttributedText(const platform::ui::GestureRecognizer& recognizer, const platform::ui::Label& label,
                             platform::ui::TextRange range);
