#include "orvandakit/Common/UI/Util/LabelUtil.h"

#include "orvandakit/Common/Log/OrvandaLog.h"
#include "platform/ui/text/AttributedString.h"

using platform::ui::AttributedString;
using platform::ui::MutableAttributedString;
using platform::ui::TextAttributes;

void LabelSetLineHeight(platform::ui::Label& label, double lineHeightMultiple) {
  if (label.text().empty()) {
    orvandakit::Log::error("Trying to set line height with no text.");
    return;
  }
  platform::ui::ParagraphStyle style;
  style.lineSpacing = 1;
  style.lineHeightMultiple = lineHeightMultiple;
  style.alignment = label.textAlignment();
  TextAttributes attributes;
  attributes.font = label.font();
  attributes.paragraphStyle = style;
  MutableAttributedString text(label.text());
  text.addAttributes(attributes, text.fullRange());
  label.setAttributedText(AttributedString(text));
}

void LabelAddStrikethrough(platform::ui::Label& label) {
  MutableAttributedString text;
  if (label.attributedText()) {
    text = MutableAttributedString(*label.attributedText());
  } else if (!label.text().empty()) {
    text = MutableAttributedString(label.text());
  } else {
    return;
  }
  TextAttributes strike;
  strike.strikethroughStyle = platform::ui::UnderlineStyle::Single;
  text.addAttributes(strike, text.fullRange());
  label.setAttributedText(AttributedString(text));
}

void LabelRemoveStrikethrough(platform::ui::Label& label) {
  if (!label.attributedText()) return;
  MutableAttributedString text(*label.attributedText());
  text.removeAttribute(platform::ui::AttributeKey::StrikethroughStyle, text.fullRange());
  label.setAttributedText(AttributedString(text));
}
