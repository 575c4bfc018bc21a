#include "orvandakit/Common/UI/AlertSpinnerViewController/AlertSpinnerViewControllerImpl.h"

#include "app/Concurrency/ProgrammingError.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "platform/ui/AnimationTiming.h"
#include "uikit/components/BrandStyles/ZUVDialogBrandStyle.h"
#include "uikit/components/Dialog/ZUVDialogPresentationController.h"

using platform::ui::AnimatableValue;
using platform::ui::BasicAnimation;
using platform::ui::ControlEvents;
using platform::ui::EdgeInsets;
using platform::ui::Rect;
using platform::ui::Size;

namespace {

std::shared_ptr<BasicAnimation> easedAnimation(const char* keyPath, double duration) {
  auto animation = BasicAnimation::make(keyPath);
  animation->duration = duration;
  animation->timingFunction = platform::ui::TimingFunction::easeInEaseOut();
  return animation;
}

// Shadow paths are not animatable values here: their rounded rectangles
// animate by their bounds.
AnimatableValue shadowPathValue(const platform::ui::Layer& layer) {
  return layer.shadowPath ? layer.shadowPath->bounds() : Rect{};
}

}  // namespace

AlertSpinnerViewControllerImpl::AlertSpinnerViewControllerImpl(
    std::shared_ptr<const AlertSpinnerViewControllerImplDeps> deps)
    : deps_(std::move(deps)),
      colorScheme_(deps_->colorSchemeInjector()()),
      transitionController_(std::make_shared<ZUVDialogTransitionController>()) {
  transitionController_->setDialogTransitionDuration(kDialogScaleDuration);
  setTransitioningDelegate(transitionController_);
  setModalPresentationStyle(platform::ui::ModalPresentationStyle::Custom);
  transitionController_->setPresentationControllerConfiguration([](ZUVDialogPresentationController& controller) {
    controller.setDismissOnBackgroundTap(false);
    vqdc_applyBrandV052(controller);
    controller.setDialogElevation(kDialogElevation);
  });
}

const std::shared_ptr<platform::ui::AnimationGroup>& AlertSpinnerViewControllerImpl::fadeInAnimation() {
  if (!fadeInAnimation_) {
    auto hidden = BasicAnimation::make("opacity");
    hidden->fromValue = AnimatableValue(0.0);
    hidden->toValue = AnimatableValue(0.0);
    hidden->duration = kFadeInDuration / 2;
    auto appear = easedAnimation("opacity", kFadeInDuration / 2);
    appear->fromValue = AnimatableValue(0.0);
    appear->toValue = AnimatableValue(1.0);
    appear->beginTime = kFadeInDuration / 2;
    fadeInAnimation_ = platform::ui::AnimationGroup::make();
    fadeInAnimation_->duration = kFadeInDuration;
    fadeInAnimation_->animations = {hidden, appear};
  }
  return fadeInAnimation_;
}

const std::shared_ptr<AlertSpinnerView>& AlertSpinnerViewControllerImpl::alertSpinnerView() {
  if (!alertSpinnerView_) alertSpinnerView_ = AlertSpinnerView::create(colorScheme_);
  return alertSpinnerView_;
}

void AlertSpinnerViewControllerImpl::setLoadingText(std::optional<std::string> text) {
  loadingText_ = std::move(text);
  if (isViewLoaded()) alertSpinnerView()->loadingLabel()->setText(loadingText_.value_or(""));
}

void AlertSpinnerViewControllerImpl::loadView() { setView(alertSpinnerView()); }

void AlertSpinnerViewControllerImpl::viewDidLoad() {
  ViewController::viewDidLoad();
  const double inset = kAdditionalSafeAreaInset;
  setAdditionalSafeAreaInsets(EdgeInsets{inset, inset, inset, inset});
  const auto& card = alertSpinnerView();
  card->loadingLabel()->setText(loadingText_.value_or(""));
  std::weak_ptr<platform::ui::ViewController> weakSelf = weak_from_this();
  card->closeButton()->addTarget(
      [weakSelf](platform::ui::Control&) {
        if (auto self = std::static_pointer_cast<AlertSpinnerViewControllerImpl>(weakSelf.lock())) {
          self->didTapCloseButton();
        }
      },
      ControlEvents::TouchUpInside);
  setPreferredContentSize(card->systemLayoutSizeFitting(platform::ui::layoutFittingCompressedSize));
}

void AlertSpinnerViewControllerImpl::didTapCloseButton() {
  if (auto navigation = deps_->navigationServiceInjector()()) navigation->closeTopViewController();
  if (onClose_) onClose_();
}

void AlertSpinnerViewControllerImpl::showContentViewController(const platform::ui::ViewController::Ptr& child,
                                                               bool animated) {
  if (!child) return;
  addChild(child);
  loadViewIfNeeded();
  const auto& card = alertSpinnerView();
  card->setContentView(child->view());
  card->titleLabel()->setText(child->title());
  child->didMoveToParent(this);

  const auto& closeButton = card->closeButton();
  auto shadowAnimation = easedAnimation("shadowPath", kResizeDuration);
  shadowAnimation->fromValue = shadowPathValue(card->layer());
  auto sizeAnimation = easedAnimation("bounds", kResizeDuration);
  sizeAnimation->fromValue = AnimatableValue(card->bounds());
  auto positionAnimation = easedAnimation("position", kResizeDuration);
  positionAnimation->fromValue = AnimatableValue(closeButton->center());

  const Size fitting = card->systemLayoutSizeFitting(platform::ui::layoutFittingCompressedSize);
  const auto insets = additionalSafeAreaInsets();
  setPreferredContentSize({fitting.width + insets.left + insets.right, fitting.height + insets.top + insets.bottom});

  card->setNeedsLayout();
  card->layoutIfNeeded();
  if (auto superview = card->superview()) {
    superview->setNeedsLayout();
    superview->layoutIfNeeded();
  }

  shadowAnimation->toValue = shadowPathValue(card->layer());
  sizeAnimation->toValue = AnimatableValue(card->bounds());
  positionAnimation->toValue = AnimatableValue(closeButton->center());

  if (animated) {
    platform::ui::addAnimation(card->layer(), sizeAnimation, "sizeAnimation");
    platform::ui::addAnimation(card->layer(), shadowAnimation, "shadowAnimation");
    platform::ui::addAnimation(closeButton->layer(), positionAnimation, "positionAnimation");
    if (const auto& content = card->contentView()) {
      platform::ui::addAnimation(content->layer(), fadeInAnimation(), "opacityAnimation");
    }
    platform::ui::addAnimation(card->titleLabel()->layer(), fadeInAnimation(), "opacityAnimation");
  }
}

std::shared_ptr<AlertSpinnerViewControllerImpl> SRLImplementationDeclaration<AlertSpinnerViewControllerImpl>::make(
    const SRLFactoryContext<AlertSpinnerViewControllerImpl>& context) {
  // A missing binding of the dependencies is a programming error.
  auto deps = std::static_pointer_cast<AlertSpinnerViewControllerImplDeps>(
      context.registry().internalService(&SRLAPIRecord<AlertSpinnerViewControllerImplDeps>, {}));
  if (!deps) vantrel::fatalProgrammingError("AlertSpinnerViewControllerImplDeps_API did not resolve");
  return std::make_shared<AlertSpinnerViewControllerImpl>(std::move(deps));
}

void AlertSpinnerViewControllerAddBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<AlertSpinnerViewController, AlertSpinnerViewControllerImpl>();
  builder.bind<AlertSpinnerViewControllerImplDeps, AlertSpinnerViewControllerImplDepsImpl>();
}
