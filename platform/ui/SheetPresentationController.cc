#include "platform/ui/SheetPresentationController.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Color.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/LayoutTypes.h"

namespace platform::ui {

SheetDetent SheetDetent::medium() {
  // Half the container, which is what the platform gives phones and pads alike.
  return {MediumIdentifier, [](const SheetDetentResolutionContext& c) -> std::optional<double> {
            return c.maximumDetentValue / 2;
          }};
}

SheetDetent SheetDetent::large() {
  return {LargeIdentifier,
          [](const SheetDetentResolutionContext& c) -> std::optional<double> { return c.maximumDetentValue; }};
}

SheetDetent SheetDetent::custom(std::string identifier,
                                std::function<std::optional<double>(const SheetDetentResolutionContext&)> resolver) {
  return {std::move(identifier), std::move(resolver)};
}

void SheetPresentationController::setDetents(std::vector<SheetDetent> detents) {
  if (detents.empty()) {
    warn("A sheet needs at least one detent; the detents were left unchanged");
    return;
  }
  detents_ = std::move(detents);
  relayout();
}

void SheetPresentationController::setSelectedDetentIdentifier(std::optional<std::string> identifier) {
  if (identifier && std::none_of(detents_.begin(), detents_.end(),
                                 [&](const SheetDetent& d) { return d.identifier == *identifier; })) {
    warn("Selected detent identifier " + *identifier + " is not one of the sheet's detents");
    return;
  }
  selectedDetentIdentifier_ = std::move(identifier);
  relayout();
}

void SheetPresentationController::animateChanges(const std::function<void()>& changes) {
  View::animate(0.35, [&] {
    if (changes) changes();
    relayout();
  });
}

SheetDetentResolutionContext SheetPresentationController::resolutionContext() const {
  SheetDetentResolutionContext context;
  context.traits = traitCollection();
  if (containerView()) context.maximumDetentValue = largeSheetFrame().height();
  return context;
}

std::vector<std::pair<std::string, double>> SheetPresentationController::resolvedDetents() const {
  auto context = resolutionContext();
  std::vector<std::pair<std::string, double>> out;
  for (const auto& detent : detents_) {
    if (!detent.resolver) continue;
    auto height = detent.resolver(context);
    if (!height || !std::isfinite(*height)) continue;
    out.emplace_back(detent.identifier, std::clamp(*height, 0.0, context.maximumDetentValue));
  }
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return out;
}

std::string SheetPresentationController::currentDetentIdentifier() const {
  auto resolved = resolvedDetents();
  if (resolved.empty()) return SheetDetent::LargeIdentifier;
  if (selectedDetentIdentifier_) {
    for (const auto& [id, height] : resolved) {
      if (id == *selectedDetentIdentifier_) return id;
    }
  }
  return resolved.front().first;
}

bool SheetPresentationController::isDimmed() const {
  if (!largestUndimmed_) return true;
  auto resolved = resolvedDetents();
  auto current = currentDetentIdentifier();
  double currentHeight = 0, undimmedHeight = -1;
  for (const auto& [id, height] : resolved) {
    if (id == current) currentHeight = height;
    if (id == *largestUndimmed_) undimmedHeight = height;
  }
  return currentHeight > undimmedHeight;
}

bool SheetPresentationController::expandForScrollAtEdge() {
  if (!scrollingExpands_) return false;
  auto resolved = resolvedDetents();
  auto current = currentDetentIdentifier();
  for (size_t i = 0; i + 1 < resolved.size(); ++i) {
    if (resolved[i].first == current) {
      selectDetentByUser(resolved[i + 1].first);
      return true;
    }
  }
  return false;
}

bool SheetPresentationController::isEdgeAttached() const {
  auto style = adaptivePresentationStyle();
  if (style == ModalPresentationStyle::FormSheet) return false;
  return traitCollection().horizontalSizeClass != UserInterfaceSizeClass::Regular ||
         style != ModalPresentationStyle::PageSheet;
}

Rect SheetPresentationController::frameOfPresentedViewInContainerView() const {
  auto style = adaptivePresentationStyle();
  if (style != ModalPresentationStyle::PageSheet && style != ModalPresentationStyle::FormSheet) {
    return frameForStyle(style);
  }
  if (!containerView()) return Rect::zero();
  Rect bounds = containerView()->bounds();
  if (!isEdgeAttached()) {
    // A centred card of the preferred size (a default one without).
    auto presented = presentedViewController();
    Size size = presented ? presented->preferredContentSize() : Size{};
    if (size.width <= 0 || size.height <= 0) size = {540, 620};
    Rect large = largeSheetFrame();
    size.width = std::min(size.width, bounds.width());
    size.height = std::min(size.height, large.height());
    return Rect::make(bounds.midX() - size.width / 2, bounds.midY() - size.height / 2, size.width, size.height);
  }
  double height = largeSheetFrame().height();
  for (const auto& [id, h] : resolvedDetents()) {
    if (id == currentDetentIdentifier()) height = h;
  }
  if (dragHeight_) height = *dragHeight_;
  return Rect::make(bounds.minX(), bounds.maxY() - height, bounds.width(), height);
}

void SheetPresentationController::presentationTransitionWillBegin() {
  if (!containerView()) return;
  dimmingView_ = View::create(containerView()->bounds());
  dimmingView_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
  dimmingView_->setBackgroundColor(Color::black().withAlphaComponent(0.2));
  containerView()->insertSubview(dimmingView_, 0);
  installDragRecognizer();
  relayout();
}

void SheetPresentationController::containerViewWillLayoutSubviews() {
  if (!dimmingView_) return;
  bool dimmed = isDimmed();
  dimmingView_->setHidden(!dimmed);
  // Undimmed, touches outside the sheet reach the presenter behind it.
  dimmingView_->setUserInteractionEnabled(dimmed);
}

void SheetPresentationController::relayout() {
  if (!containerView()) return;
  containerView()->setNeedsLayout();
  containerView()->layoutIfNeeded();
}

}  // namespace platform::ui
