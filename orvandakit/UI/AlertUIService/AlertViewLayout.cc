// The alert's card: its colours, its content and where each piece goes.

#include <algorithm>
#include <cmath>
#include <limits>

#include "orvandakit/UI/AlertUIService/AlertController.h"
#include "orvandakit/UI/AlertUIService/AlertFonts.h"
#include "uikit/components/Button/ZUVButton.h"

namespace orvandakit {

namespace ui = platform::ui;

namespace {

constexpr double kMaxCardWidth = 320;
constexpr double kScreenMargin = 24;
constexpr double kPadding = 24;
constexpr double kTextSpacing = 16;
constexpr double kButtonSpacing = 8;
constexpr double kMinimumButtonHeight = 44;
constexpr double kUnbounded = std::numeric_limits<double>::max();

ui::Color scrimColor() { return ui::Color(0, 0, 0, 0.32); }
ui::Color surfaceColor() {
  return ui::Color::dynamic(ui::Color::fromHex(0xF0F4F9), ui::Color::fromHex(0xFFFFFF), ui::Color::fromHex(0x1E1F20),
                            ui::Color::fromHex(0x000000));
}
ui::Color titleColor() {
  return ui::Color::dynamic(ui::Color::fromHex(0x1F1F1F), ui::Color::fromHex(0x000000), ui::Color::fromHex(0xE3E3E3),
                            ui::Color::fromHex(0xFFFFFF));
}
ui::Color messageColor() {
  return ui::Color::dynamic(ui::Color::fromHex(0x444746), ui::Color::fromHex(0x1F1F1F), ui::Color::fromHex(0xC4C7C5),
                            ui::Color::fromHex(0xE3E3E3));
}

ui::Size buttonSize(ui::Button& button) {
  ui::Size size = button.intrinsicContentSize();
  double minHeight = kMinimumButtonHeight;
  if (auto* kit = dynamic_cast<ZUVButton*>(&button)) {
    size.width = std::max(size.width, kit->minimumSize().width);
    minHeight = std::max(minHeight, kit->minimumSize().height);
  }
  size.height = std::max(size.height, minHeight);
  return size;
}

// The kit button places its own title; a platform button's title label is
// given the button's bounds less the content insets.
void placeTitle(ui::Button& button) {
  if (dynamic_cast<ZUVButton*>(&button)) return;
  const auto insets = button.contentEdgeInsets();
  const auto b = button.bounds();
  auto label = button.titleLabel();
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFrame({insets.left, insets.top, std::max(0.0, b.size.width - insets.left - insets.right),
                   std::max(0.0, b.size.height - insets.top - insets.bottom)});
}

}  // namespace

AlertView::AlertView()
    : card_(std::make_shared<ui::View>()),
      titleLabel_(std::make_shared<ui::Label>()),
      messageLabel_(std::make_shared<ui::Label>()) {
  setBackgroundColor(scrimColor());
  card_->setBackgroundColor(surfaceColor());
  card_->setClipsToBounds(true);
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setTextColor(titleColor());
  messageLabel_->setNumberOfLines(0);
  messageLabel_->setTextColor(messageColor());
  messageLabel_->setFont(alertBodyMediumFont());
  card_->addSubview(titleLabel_);
  card_->addSubview(messageLabel_);
}

void AlertView::setContent(AlertViewContent content) {
  if (content_.accessory) content_.accessory->removeFromSuperview();
  for (const auto& button : content_.buttons) button->removeFromSuperview();
  content_ = std::move(content);
  // Not in the constructor: a view can hold subviews only once it is shared.
  if (!card_->superview()) addSubview(card_);
  titleLabel_->setText(content_.title);
  titleLabel_->setFont(ui::Font::systemFont(24));
  titleLabel_->setTextAlignment(content_.titleAlignment);
  messageLabel_->setAttributedText(content_.message);
  card_->layer().cornerRadius = content_.cornerRadius;
  if (content_.accessory) card_->addSubview(content_.accessory);
  for (const auto& button : content_.buttons) card_->addSubview(button);
  setNeedsLayout();
}

void AlertView::layoutSubviews() {
  View::layoutSubviews();
  const ui::Rect area = bounds();
  const double width = std::min(kMaxCardWidth, std::max(0.0, area.size.width - 2 * kScreenMargin));
  const double inner = std::max(0.0, width - 2 * kPadding);
  double y = kPadding;

  auto placeText = [&](ui::Label& label, bool shown) {
    label.setHidden(!shown);
    if (!shown) return;
    const double height = label.sizeThatFits({inner, kUnbounded}).height;
    label.setFrame({kPadding, y, inner, height});
    y += height + kTextSpacing;
  };
  placeText(*titleLabel_, !content_.title.empty());
  placeText(*messageLabel_, !content_.message.string().empty());
  if (content_.accessory) {
    const double height = content_.accessory->sizeThatFits({inner, kUnbounded}).height;
    content_.accessory->setFrame({kPadding, y, inner, height});
    y += height + kTextSpacing;
  }

  // One row at the trailing edge when the buttons fit side by side, else a
  // column of full-width buttons in the actions' order.
  std::vector<ui::Size> sizes;
  double rowWidth = 0, rowHeight = 0;
  for (const auto& button : content_.buttons) {
    sizes.push_back(buttonSize(*button));
    rowWidth += sizes.back().width + (sizes.size() > 1 ? kButtonSpacing : 0);
    rowHeight = std::max(rowHeight, sizes.back().height);
  }
  if (!content_.buttons.empty()) {
    y += kButtonSpacing;
    if (rowWidth <= inner) {
      double x = kPadding + inner - rowWidth;
      for (size_t i = 0; i < content_.buttons.size(); ++i) {
        content_.buttons[i]->setFrame({x, y + (rowHeight - sizes[i].height) / 2, sizes[i].width, sizes[i].height});
        x += sizes[i].width + kButtonSpacing;
      }
      y += rowHeight;
    } else {
      for (size_t i = 0; i < content_.buttons.size(); ++i) {
        content_.buttons[i]->setFrame({kPadding, y, inner, sizes[i].height});
        y += sizes[i].height + (i + 1 < content_.buttons.size() ? kButtonSpacing : 0);
      }
    }
    for (const auto& button : content_.buttons) placeTitle(*button);
    y += kPadding;
  } else {
    y += kPadding - kTextSpacing;
  }
  // Whole points, so that hairline borders stay sharp.
  card_->setFrame({std::floor((area.size.width - width) / 2), std::floor(std::max(0.0, (area.size.height - y) / 2)),
                   width, y});
}

}  // namespace orvandakit
