#include "orvandakit/Services/NeighbouringCallFeatures/DualAvatarView.h"

#include <algorithm>

using platform::ui::Rect;

void DualAvatarView::StackView::addArrangedSubview(const platform::ui::View::Ptr& view) {
  arranged_.push_back(view);
  addSubview(view);
  setNeedsLayout();
}

void DualAvatarView::StackView::layoutSubviews() {
  double x = 0;
  for (const auto& view : arranged_) {
    platform::ui::Size size = view->frame().size;
    view->setFrame(Rect::make(x, (bounds().height() - size.height) / 2, size.width, size.height));
    x += size.width + spacing_;
  }
}

DualAvatarView::DualAvatarView(std::shared_ptr<UpdateableAvatarView> firstAvatarView,
                               std::shared_ptr<UpdateableAvatarView> secondAvatarView)
    : firstAvatarView_(std::move(firstAvatarView)), secondAvatarView_(std::move(secondAvatarView)) {}

std::shared_ptr<DualAvatarView> DualAvatarView::create(std::shared_ptr<UpdateableAvatarView> firstAvatarView,
                                                       std::shared_ptr<UpdateableAvatarView> secondAvatarView) {
  auto view = std::make_shared<DualAvatarView>(std::move(firstAvatarView), std::move(secondAvatarView));
  view->setUp();
  return view;
}

void DualAvatarView::setUp() {
  double side = Constants::avatarSide();
  for (const auto& avatar : {firstAvatarView_, secondAvatarView_}) {
    avatar->setFrame(Rect::make(0, 0, side, side));
  }
  auto stack = stackView();
  stack->setSpacing(-Constants::overlap());
  stack->addArrangedSubview(firstAvatarView_);
  stack->addArrangedSubview(secondAvatarView_);
  addSubview(stack);
  // Its natural size: two avatars less the overlap.
  setFrame(Rect::make(frame().minX(), frame().minY(), 2 * side - Constants::overlap(), side));
  setNeedsLayout();
}

const ShapeLayer& DualAvatarView::firstAvatarMask() {
  if (!firstAvatarMask_) {
    double side = Constants::avatarSide();
    double gap = Constants::gap();
    auto mask = std::make_unique<ShapeLayer>();
    mask->setFillRule(ShapeLayer::FillRule::evenOdd);
    mask->addRect(Rect::make(0, 0, side, side));
    // The second avatar's circle grown by the gap, in the first avatar's
    // coordinates: the even-odd rule cuts it out of the square.
    mask->addEllipseInRect(Rect::make(side - Constants::overlap() - gap, -gap * 0.5, side + gap, side + gap));
    firstAvatarMask_ = std::move(mask);
  }
  return *firstAvatarMask_;
}

std::shared_ptr<DualAvatarView::StackView> DualAvatarView::stackView() {
  if (!stackView_) stackView_ = std::make_shared<StackView>();
  return stackView_;
}

void DualAvatarView::layoutSubviews() { stackView()->setFrame(bounds()); }
