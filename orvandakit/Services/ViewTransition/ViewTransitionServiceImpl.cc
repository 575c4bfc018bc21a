#include "orvandakit/Services/ViewTransition/ViewTransitionServiceImpl.h"

#include "app/Concurrency/ProgrammingError.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Services/ViewTransition/ApplicationWindow.h"
#include "platform/ui/GestureRecognizer.h"

namespace {

// The window's current picture. The headless view tree draws nothing, so
// the image names what it stands for.
platform::ui::Image::Ptr snapshotOf(const platform::ui::Window& window) {
  return std::make_shared<const platform::ui::Image>("snapshot:" + std::string(window.typeName()));
}

}  // namespace

ViewTransitionServiceImpl::ViewTransitionServiceImpl(std::shared_ptr<TimerService> timerService)
    : timerService_(std::move(timerService)) {}

void ViewTransitionServiceImpl::showTransitionView() {
  // A cover left in place under a new one would stay after the new one goes
  // (its timer forgotten), hiding the screen for good: take it away first.
  dismissTransitionView();

  auto window = view_transition::applicationWindow();
  auto snapshot = std::make_shared<view_transition::SnapshotImageView>(snapshotOf(*window));
  snapshot->setFrame(window->bounds());
  snapshot->setUserInteractionEnabled(true);

  std::weak_ptr<ViewTransitionServiceImpl> weakSelf = weak_from_this();
  snapshot->addGestureRecognizer(std::make_shared<platform::ui::TapGestureRecognizer>(
      [weakSelf](platform::ui::GestureRecognizer&) {
        if (auto self = weakSelf.lock()) self->dismissTransitionView();
      }));

  activeTimer_ = timerService_->scheduledTimer(kAutomaticDismissalSeconds, false, [weakSelf](TimerProtocol&) {
    if (auto self = weakSelf.lock()) self->dismissTransitionView();
  });
  transitionSnapshot_ = snapshot;
  window->addSubview(snapshot);
  snapshot->pinEdgesToSuperview(platform::ui::EdgeInsets{});
}

void ViewTransitionServiceImpl::dismissTransitionView() {
  if (auto snapshot = std::move(transitionSnapshot_)) {
    transitionSnapshot_ = nullptr;
    snapshot->removeFromSuperview();
  }
  if (auto timer = std::move(activeTimer_)) {
    activeTimer_ = nullptr;
    timer->invalidate();
  }
}

std::shared_ptr<ViewTransitionServiceImpl> SRLImplementationDeclaration<ViewTransitionServiceImpl>::make(
    const SRLFactoryContext<ViewTransitionServiceImpl>& context) {
  return std::make_shared<ViewTransitionServiceImpl>(SRLRegistryResolveTimerService(context.registry()));
}

std::shared_ptr<ViewTransitionService> SRLRegistryResolveViewTransitionService(SRLRegistry& registry) {
  auto service = std::static_pointer_cast<ViewTransitionService>(
      registry.internalService(&SRLAPIRecord<ViewTransitionService>, SRLScopeTagSet{}));
  if (!service) vantrel::fatalProgrammingError("ViewTransitionService_API did not resolve to a ViewTransitionService");
  return service;
}

void TUOAddViewTransitionServiceBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<ViewTransitionService, ViewTransitionServiceImpl>();
}
