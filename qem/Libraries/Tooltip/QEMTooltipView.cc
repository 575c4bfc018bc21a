#include "qem/Libraries/Tooltip/QEMTooltipView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/Accessibility.h"
#include "platform/ui/Font.h"
#include "platform/ui/Window.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/TextAttributes.h"
#include "qem/Libraries/Logging/QEMLog.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::Size;
using platform::ui::View;

namespace {

constexpr double kInset = 16;         // content padding and the arrow's room
constexpr double kTitleToBody = 4;
constexpr double kButtonInset = 8;
constexpr double kWidthLimitOneAction = 210;
constexpr double kWidthLimitTwoActions = 240;
constexpr double kShadowElevation = 4;
constexpr double kUnbounded = 1e6;

// Without a host scheme: the host's primary blue and white text.
const Color kFallbackBlue = Color::fromHex(0x1A73E8);

}  // namespace

QEMTooltipView::QEMTooltipView(std::string title, std::string body, std::string leftActionText,
                               std::string rightActionText, QEMTooltipArrowDirection direction)
    : title_(std::move(title)),
      body_(std::move(body)),
      leftActionText_(std::move(leftActionText)),
      rightActionText_(std::move(rightActionText)),
      direction_(direction) {}

std::shared_ptr<QEMTooltipView> QEMTooltipView::create(std::string title, std::string body,
                                                       std::string leftActionText, std::string rightActionText,
                                                       QEMTooltipArrowDirection direction) {
  auto view = std::make_shared<QEMTooltipView>(std::move(title), std::move(body), std::move(leftActionText),
                                               std::move(rightActionText), direction);
  view->setUp();
  return view;
}

void QEMTooltipView::setUp(bool withContent) {
  setupLayers();
  if (withContent) setupViewHierarchy();
}

Color QEMTooltipView::tooltipBackgroundColor() const {
  return colorScheme_ ? colorScheme_->primaryBlueColor() : kFallbackBlue;
}

Color QEMTooltipView::tooltipTextColor() const { return Color::white(); }

void QEMTooltipView::setColorScheme(std::shared_ptr<QEMColorScheme> scheme) {
  colorScheme_ = std::move(scheme);
  if (backgroundLayer_) updateCGColors();
}

void QEMTooltipView::setupLayers() {
  backgroundLayer_ = platform::ui::ShapeLayer::create();
  updateCGColors();
  layer().addSublayer(backgroundLayer_);
  // The shadow must show outside the bubble.
  layer().masksToBounds = false;
  layer().shadowColor = Color::black();
  layer().shadowOpacity = 0.3;
  layer().shadowRadius = kShadowElevation;
  layer().shadowOffset = {0, kShadowElevation / 2};
}

void QEMTooltipView::updateCGColors() {
  backgroundLayer_->fillColor = tooltipBackgroundColor().resolved(traitCollection());
}

void QEMTooltipView::traitCollectionDidChange(const platform::ui::TraitCollection& previous) {
  View::traitCollectionDidChange(previous);
  if (traitCollection().userInterfaceStyle != previous.userInterfaceStyle ||
      traitCollection().accessibilityContrast != previous.accessibilityContrast) {
    updateCGColors();
  }
}

std::shared_ptr<Label> QEMTooltipView::makeLabel(const std::string& text, const Font& font) {
  auto label = std::make_shared<Label>(text);
  label->setFont(font);
  label->setNumberOfLines(0);
  label->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
  label->setTextColor(tooltipTextColor());
  contentView_->addSubview(label);
  return label;
}

void QEMTooltipView::setupViewHierarchy() {
  if (title_.empty() && body_.empty() && leftActionText_.empty() && rightActionText_.empty()) {
    QEM_LOG(EUKLogLevelFault, LogMessage("A title, body or action text is required for layout."));
  }
  contentView_ = View::create();
  contentView_->setClipsToBounds(true);
  contentView_->setBackgroundColor(Color::clear());
  addSubview(contentView_);
  // The host's title and subtitle faces.
  if (!title_.empty()) titleLabel_ = makeLabel(title_, Font::boldSystemFont(16));
  if (!body_.empty()) {
    const Font font = Font::systemFont(14);
    bodyLabel_ = makeLabel(body_, font);
    // Lines 1.43 times the point size apart.
    platform::ui::ParagraphStyle style;
    style.lineSpacing = std::max(0.0, font.pointSize * 1.43 - font.lineHeight());
    platform::ui::TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = tooltipTextColor();
    attributes.paragraphStyle = style;
    bodyLabel_->setAttributedText(platform::ui::AttributedString(body_, attributes));
  }
  if (!leftActionText_.empty()) {
    leftActionButton_ = createActionButton(leftActionText_, QEMTooltipInteractionTypeLeftAction);
  }
  if (!rightActionText_.empty()) {
    rightActionButton_ = createActionButton(rightActionText_, QEMTooltipInteractionTypeRightAction);
  }
}

std::shared_ptr<QEMTextButton> QEMTooltipView::createActionButton(const std::string& title,
                                                                  QEMTooltipInteractionType type) {
  auto button = QEMTextButton::create();
  button->setContentEdgeInsets({kButtonInset, kButtonInset, kButtonInset, kButtonInset});
  button->titleLabel()->setNumberOfLines(1);
  button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
  button->titleLabel()->setMinimumScaleFactor(0.5);
  button->setTitle(title, platform::ui::ControlState::Normal);
  button->setTitleColor(tooltipTextColor(), platform::ui::ControlState::Normal);
  button->setInkColor(Color::white(1, 0.12));
  std::weak_ptr<View> weakSelf = weak_from_this();
  button->addTarget(
      [weakSelf, type](auto&&...) {
        if (auto self = std::static_pointer_cast<QEMTooltipView>(weakSelf.lock())) self->actionButtonTapped(type);
      },
      platform::ui::ControlEvents::TouchUpInside);
  contentView_->addSubview(button);
  return button;
}

void QEMTooltipView::actionButtonTapped(QEMTooltipInteractionType type) {
  if (delegate_) delegate_->tooltipViewDidReceiveInteractionOfType(*this, type);
}

Size QEMTooltipView::contentFittingSize(Size target) const {
  if (!contentView_) return {0, 0};
  const bool bothActions = leftActionButton_ && rightActionButton_;
  const double limit = std::min(bothActions ? kWidthLimitTwoActions : kWidthLimitOneAction, target.width);
  const double labelLimit = std::max(0.0, limit - 2 * kInset);
  // As narrow as the widest element allows.
  double width = 0;
  for (const auto& label : {titleLabel_, bodyLabel_}) {
    if (label) width = std::max(width, std::ceil(label->sizeThatFits({labelLimit, kUnbounded}).width) + 2 * kInset);
  }
  const Size left = leftActionButton_ ? leftActionButton_->intrinsicContentSize() : Size{0, 0};
  const Size right = rightActionButton_ ? rightActionButton_->intrinsicContentSize() : Size{0, 0};
  if (leftActionButton_ || rightActionButton_) {
    double row = kButtonInset;
    if (leftActionButton_) row += left.width + kButtonInset;
    if (rightActionButton_) row += right.width + kButtonInset;
    width = std::max(width, row);
  }
  width = std::min(width, limit);

  double running = 0;
  const double labelWidth = std::max(0.0, width - 2 * kInset);
  if (titleLabel_) running += kInset + std::ceil(titleLabel_->sizeThatFits({labelWidth, kUnbounded}).height);
  if (bodyLabel_) {
    running += (titleLabel_ ? kTitleToBody : kInset) + std::ceil(bodyLabel_->sizeThatFits({labelWidth, kUnbounded}).height);
  }
  if (leftActionButton_ || rightActionButton_) {
    running += kButtonInset + std::max(left.height, right.height) + kButtonInset;
  } else {
    running += kInset;
  }
  return {width, running};
}

void QEMTooltipView::layoutContent(double width) {
  const double labelWidth = std::max(0.0, width - 2 * kInset);
  double running = 0;
  if (titleLabel_) {
    const double h = std::ceil(titleLabel_->sizeThatFits({labelWidth, kUnbounded}).height);
    titleLabel_->setFrame({{kInset, running + kInset}, {labelWidth, h}});
    running = titleLabel_->frame().maxY();
  }
  if (bodyLabel_) {
    const double h = std::ceil(bodyLabel_->sizeThatFits({labelWidth, kUnbounded}).height);
    bodyLabel_->setFrame({{kInset, running + (titleLabel_ ? kTitleToBody : kInset)}, {labelWidth, h}});
    running = bodyLabel_->frame().maxY();
  }
  const double top = running + kButtonInset;
  if (leftActionButton_) {
    const Size s = leftActionButton_->intrinsicContentSize();
    leftActionButton_->setFrame({{kButtonInset, top}, s});
  }
  if (rightActionButton_) {
    const Size s = rightActionButton_->intrinsicContentSize();
    rightActionButton_->setFrame({{width - kButtonInset - s.width, top}, s});
  }
}

void QEMTooltipView::updateSafeMarginsForView(const View& view) {
  const auto own = layoutMargins();
  const auto safe = view.safeAreaInsets();
  safeMargins_ = {std::max(own.top, safe.top), std::max(own.left, safe.left), std::max(own.bottom, safe.bottom),
                  std::max(own.right, safe.right)};
}

QEMTooltipArrowDirection QEMTooltipView::arrowDirectionForAnchorView(const View& anchor) const {
  if (direction_ != QEMTooltipArrowDirectionAutomatic) return direction_;
  auto window = anchor.window();
  if (!window) return QEMTooltipArrowDirectionDown;
  return qem_tooltip::resolveDirection(direction_, anchor.convertRect(anchor.bounds(), nullptr),
                                       window->bounds().size.height);
}

void QEMTooltipView::prepareToolTipForAnchorView(const View::Ptr& anchor, View& container) {
  if (!anchor) return;
  updateSafeMarginsForView(container);
  // Now in its window: the fill follows the window's traits.
  updateCGColors();
  highlightedView_ = anchor;
  placedDirection_ = arrowDirectionForAnchorView(*anchor);
  const Point tip = anchor->convertPoint(
      qem_tooltip::tipInAnchor(anchor->frame().size, placedDirection_, arrowDistance_), &container);

  const Size containerSize = container.bounds().size;
  const Size content = contentFittingSize({containerSize.width - 2 * kInset, containerSize.height - 2 * kInset});
  if (contentView_) {
    contentView_->setFrame(
        {{0, placedDirection_ == QEMTooltipArrowDirectionUp ? qem_tooltip::kArrowHeight : 0}, content});
    layoutContent(content.width);
  }
  const auto placement = qem_tooltip::placeBubble(container.bounds(), safeMargins_, tip, content, placedDirection_);
  arrowPosition_ = placement.arrowPosition;
  setFrame(placement.frame);

  const Point tipInBubble = container.convertPoint(tip, this);
  const Rect contentFrame = contentView_ ? contentView_->frame() : Rect{};
  const auto path = qem_tooltip::bubblePath(contentFrame, tipInBubble.x, bounds().size.height, arrowPosition_,
                                            placedDirection_);
  backgroundLayer_->setFrame(bounds());
  backgroundLayer_->path = path;
  layer().shadowPath = path;
  if (contentView_) {
    // The same outline read in the content view's own coordinates.
    auto mask = platform::ui::ShapeLayer::create();
    mask->setFrame(contentView_->bounds());
    mask->path = path;
    contentView_->layer().mask = mask;
  }
}

bool QEMTooltipView::pointInside(Point point) const {
  if (handleTooltipTouches_) {
    for (const auto& subview : subviews()) {
      if (subview->frame().contains(point)) return true;
    }
  }
  // A touch outside the bubble (the arrow counts as outside) ends it: on the
  // anchor as an anchor tap, elsewhere as a dismissal.
  if (delegate_) {
    auto type = QEMTooltipInteractionTypeDismiss;
    if (highlightedView_ && highlightedView_->window()) {
      const Point inWindow = convertPoint(point, nullptr);
      if (highlightedView_->convertRect(highlightedView_->bounds(), nullptr).contains(inWindow)) {
        type = QEMTooltipInteractionTypeAnchorTap;
      }
    }
    delegate_->tooltipViewDidReceiveInteractionOfType(const_cast<QEMTooltipView&>(*this), type);
  }
  return false;
}

Size QEMTooltipView::intrinsicContentSize() const {
  if (auto w = window()) {
    const_cast<QEMTooltipView*>(this)->updateSafeMarginsForView(*w);
  } else if (auto key = platform::ui::Window::keyWindow()) {
    const_cast<QEMTooltipView*>(this)->updateSafeMarginsForView(*key);
  }
  const Size content = contentFittingSize({kUnbounded, kUnbounded});
  return {content.width + 2 * kInset, content.height + arrowDistance_ + qem_tooltip::kArrowHeight + 2 * kInset};
}

bool QEMTooltipView::accessibilityPerformEscape() {
  if (delegate_) delegate_->tooltipViewDidReceiveAccessibilityEscapeAction(*this);
  return true;
}

void QEMTooltipView::setLeftActionButtonSelected(bool selected) {
  if (leftActionButton_) leftActionButton_->setSelected(selected);
}

void QEMTooltipView::setRightActionButtonSelected(bool selected) {
  if (rightActionButton_) rightActionButton_->setSelected(selected);
}

void QEMTooltipView::setTitleAccessibilityLabel(const std::string& label) {
  if (!titleLabel_) return;
  titleLabel_->setIsAccessibilityElement(true);
  titleLabel_->setAccessibilityLabel(label);
}

void QEMTooltipView::setBodyAccessibilityLabel(const std::string& label) {
  if (!bodyLabel_) return;
  bodyLabel_->setIsAccessibilityElement(true);
  bodyLabel_->setAccessibilityLabel(label);
}

void QEMTooltipView::updateAccessibilityFocusElement() {
  if (!platform::ui::isVoiceOverRunning()) return;
  platform::ui::AccessibilityNotifications::post(platform::ui::AccessibilityNotification::ScreenChanged,
                                                 shared_from_this());
}

bool QEMTooltipContainerView::pointInside(Point point) const {
  for (const auto& subview : subviews()) {
    auto bubble = std::dynamic_pointer_cast<QEMTooltipView>(subview);
    if (bubble && bubble->pointInside(convertPoint(point, bubble.get()))) return true;
  }
  return !passthrough_;
}

bool QEMTooltipDismissButton::accessibilityActivate() {
  sendActions(platform::ui::ControlEvents::TouchUpInside);
  return true;
}
