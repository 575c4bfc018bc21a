#include "platform/ui/TableViewCell.h"

#include <algorithm>

namespace platform::ui {
namespace {

constexpr double kMargin = 16;
constexpr double kVerticalPadding = 11;
constexpr double kAccessoryWidth = 38;
constexpr double kImageSide = 29;

}  // namespace

View::Ptr TableViewCell::contentView() {
  if (!contentView_) {
    contentView_ = View::create(bounds());
    insertSubview(contentView_, 0);
  }
  return contentView_;
}

std::shared_ptr<Label> TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<Label>();
    contentView()->addSubview(textLabel_);
    setNeedsLayout();
  }
  return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
  if (style_ == TableViewCellStyle::Default) return nullptr;
  if (!detailTextLabel_) {
    detailTextLabel_ = std::make_shared<Label>();
    detailTextLabel_->setFont(Font::systemFont(style_ == TableViewCellStyle::Subtitle ? 12 : 17));
    contentView()->addSubview(detailTextLabel_);
    setNeedsLayout();
  }
  return detailTextLabel_;
}

std::shared_ptr<View> TableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = View::create();
    contentView()->addSubview(imageView_);
    setNeedsLayout();
  }
  return imageView_;
}

void TableViewCell::setAccessoryView(View::Ptr view) {
  if (accessoryView_) accessoryView_->removeFromSuperview();
  accessoryView_ = std::move(view);
  if (accessoryView_) addSubview(accessoryView_);
  setNeedsLayout();
}

double TableViewCell::accessoryWidth() const {
  if (accessoryView_) return accessoryView_->frame().width() + kMargin;
  return accessoryType_ == TableViewCellAccessoryType::None ? 0 : kAccessoryWidth;
}

void TableViewCell::layoutSubviews() {
  Rect b = bounds();
  double lead = editingLeading();
  double accessory = accessoryWidth() + editingTrailing() + lead;
  if (contentView_) {
    contentView_->setFrame(Rect::make(lead + swipeOffset_, 0, std::max(0.0, b.width() - accessory), b.height()));
  }
  layoutEditingViews(b);
  if (accessoryView_) {
    Size s = accessoryView_->frame().size;
    accessoryView_->setFrame(Rect::make(b.width() - kMargin - s.width, (b.height() - s.height) / 2, s.width, s.height));
  }
  double x = kMargin;
  if (imageView_) {
    imageView_->setFrame(Rect::make(kMargin, (b.height() - kImageSide) / 2, kImageSide, kImageSide));
    x += kImageSide + kMargin;
  }
  double width = std::max(0.0, b.width() - accessory - x - kMargin);
  Size text = textLabel_ ? textLabel_->sizeThatFits({width, 0}) : Size{};
  Size detail = detailTextLabel_ ? detailTextLabel_->sizeThatFits({width, 0}) : Size{};
  if (style_ == TableViewCellStyle::Subtitle) {
    double top = (b.height() - text.height - detail.height) / 2;
    if (textLabel_) textLabel_->setFrame(Rect::make(x, top, width, text.height));
    if (detailTextLabel_) detailTextLabel_->setFrame(Rect::make(x, top + text.height, width, detail.height));
  } else {
    if (textLabel_) textLabel_->setFrame(Rect::make(x, (b.height() - text.height) / 2, width, text.height));
    // Side-by-side styles put the detail at the trailing edge.
    if (detailTextLabel_) {
      double w = std::min(detail.width, width);
      detailTextLabel_->setFrame(Rect::make(x + width - w, (b.height() - detail.height) / 2, w, detail.height));
    }
  }
}

Size TableViewCell::sizeThatFits(Size size) const {
  double width = std::max(0.0, size.width - kMargin * 2 - accessoryWidth() - editingLeading() - editingTrailing() -
                                   (imageView_ ? kImageSide + kMargin : 0));
  double text = textLabel_ ? textLabel_->sizeThatFits({width, 0}).height : 0;
  double detail = detailTextLabel_ ? detailTextLabel_->sizeThatFits({width, 0}).height : 0;
  double labels = style_ == TableViewCellStyle::Subtitle ? text + detail : std::max(text, detail);
  return {size.width, std::max(kDefaultHeight, labels + kVerticalPadding * 2)};
}

std::shared_ptr<Label> TableViewHeaderFooterView::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<Label>();
    textLabel_->setFont(Font::systemFont(13));
    addSubview(textLabel_);
    setNeedsLayout();
  }
  return textLabel_;
}

void TableViewHeaderFooterView::layoutSubviews() {
  if (!textLabel_) return;
  Rect b = bounds();
  Size s = textLabel_->sizeThatFits({std::max(0.0, b.width() - kMargin * 2), 0});
  textLabel_->setFrame(Rect::make(kMargin, std::max(0.0, b.height() - s.height - 6), std::max(0.0, b.width() - kMargin * 2), s.height));
}

}  // namespace platform::ui
