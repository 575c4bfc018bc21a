#include "orvandakit/UI/AlertUIService/AlertCheckBoxView.h"

#include "orvandakit/UI/AlertUIService/AlertFonts.h"

namespace orvandakit {

namespace ui = platform::ui;

namespace {

// UTF-16 length of a UTF-8 text: one unit per character, two above U+FFFF.
size_t utf16Length(std::string_view utf8) {
  size_t units = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

}  // namespace

ui::AttributedString linkedMessage(const std::string& message, const std::string& linkText, const std::string& address,
                                   const ui::Color& textColor) {
  const size_t at = linkText.empty() ? std::string::npos : message.find(linkText);
  if (at == std::string::npos) return ui::AttributedString(message);
  ui::TextAttributes whole;
  whole.foregroundColor = textColor;
  ui::MutableAttributedString text(ui::AttributedString(message, whole));
  ui::TextAttributes link;
  link.link = address;
  text.addAttributes(link, ui::TextRange{utf16Length(message.substr(0, at)), utf16Length(linkText)});
  return text;
}

AlertCheckBoxView::AlertCheckBoxView() : messageTextView_(std::make_shared<ui::TextView>()) {
  setAxis(ui::LayoutConstraintAxis::Vertical);
  setSpacing(kSpacing);
  setDistribution(ui::StackViewDistribution::Fill);
  setAlignment(ui::StackViewAlignment::Leading);
}

std::shared_ptr<AlertCheckBoxView> AlertCheckBoxView::create(std::optional<ui::AttributedString> message,
                                                             std::shared_ptr<CheckboxView> checkbox,
                                                             std::optional<ui::Color> linkColor) {
  // Arranging views needs the stack view owned already.
  auto view = std::make_shared<AlertCheckBoxView>();
  if (message) {
    view->configure(std::move(*message), std::move(linkColor));
    view->addArrangedSubview(view->messageTextView_);
  }
  view->checkbox_ = std::move(checkbox);
  if (view->checkbox_) view->addArrangedSubview(view->checkbox_);
  return view;
}

void AlertCheckBoxView::configure(ui::AttributedString message, std::optional<ui::Color> linkColor) {
  attributedMessage_ = std::move(message);
  messageTextView_->setText(attributedMessage_.string());
  linkTextAttributes_ = {};
  linkTextAttributes_.foregroundColor = std::move(linkColor);
  linkTextAttributes_.underlineStyle = ui::UnderlineStyle::Single;
  messageTextView_->setTextContainerInset({});
  messageTextView_->setFont(alertBodyLargeFont());
  messageTextView_->setScrollEnabled(false);
  messageTextView_->setEditable(false);
  messageTextView_->setBackgroundColor(ui::Color::clear());
}

ui::Size AlertCheckBoxView::fittingSize(ui::Size offered) {
  const ui::Size natural = systemLayoutSizeFitting(offered);
  if (natural.width <= offered.width) return natural;
  return systemLayoutSizeFitting(offered, ui::LayoutPriorities::Required, ui::LayoutPriorities::FittingSizeLevel);
}

}  // namespace orvandakit
