#include "orvandakit/UI/AlertUIService/CheckboxView.h"

namespace orvandakit {

namespace ui = platform::ui;

CheckboxView::CheckboxView(bool isChecked, std::string labelText, std::optional<std::string> bodyText,
                           CheckboxAlignment alignment)
    : isChecked_(isChecked),
      labelText_(std::move(labelText)),
      bodyText_(std::move(bodyText)),
      alignment_(alignment),
      label_(std::make_shared<ui::Label>()) {
  label_->setText(labelText_);
  label_->setNumberOfLines(0);
  if (bodyText_) {
    body_ = std::make_shared<ui::Label>();
    body_->setText(*bodyText_);
    body_->setNumberOfLines(0);
  }
  setAccessibilityLabel(bodyText_ ? labelText_ + "\n" + *bodyText_ : labelText_);
  addTarget([this](ui::Control&) { toggle(); }, ui::ControlEvents::TouchUpInside);
}

std::shared_ptr<CheckboxView> CheckboxView::create(bool isChecked, std::string labelText,
                                                   std::optional<std::string> bodyText, CheckboxAlignment alignment) {
  // Subviews need their superview owned already.
  auto view = std::make_shared<CheckboxView>(isChecked, std::move(labelText), std::move(bodyText), alignment);
  view->addSubview(view->label_);
  if (view->body_) view->addSubview(view->body_);
  return view;
}

void CheckboxView::toggle() {
  isChecked_ = !isChecked_;
  setSelected(isChecked_);
  if (onToggle_) onToggle_(isChecked_);
}

void CheckboxView::setTextColor(std::optional<ui::Color> color) {
  textColor_ = color;
  label_->setTextColor(color);
  if (body_) body_->setTextColor(color);
}

void CheckboxView::setLabelFont(ui::Font font) {
  labelFont_ = font;
  label_->setFont(std::move(font));
}

}  // namespace orvandakit
