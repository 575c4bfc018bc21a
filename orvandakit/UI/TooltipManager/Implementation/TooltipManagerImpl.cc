#include "orvandakit/UI/TooltipManager/Implementation/TooltipManagerImpl.h"

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/UI/TooltipManager/Implementation/TooltipView.h"

TooltipManagerImpl::TooltipManagerImpl(ColorSchemeSource colorSchemeSource)
    : colorSchemeSource_(std::move(colorSchemeSource)) {}

std::shared_ptr<Tooltip> TooltipManagerImpl::showTooltip(const std::shared_ptr<Tooltip>& tooltip,
                                                         const platform::ui::View::Ptr& anchorView,
                                                         std::function<void()> onDismiss) {
  if (!tooltip || !anchorView || !anchorView->window()) return nullptr;
  if (presentedController_) return nullptr;

  auto view = TooltipView::create(tooltip->text, QEMTooltipArrowDirectionAutomatic,
                                  colorSchemeSource_ ? colorSchemeSource_() : nullptr, tooltip->backgroundColor,
                                  tooltip->textColor);
  view->setArrowDistance(tooltip->arrowDistance);
  tooltipView_ = view;
  presentedController_ = QEMTooltipController::create();
  presentedTooltip_ = tooltip;

  std::weak_ptr<TooltipManagerImpl> weakSelf = weak_from_this();
  const bool presented = presentedController_->showTooltip(
      view, anchorView, /*passthroughTouches=*/true, platform::ui::View::areAnimationsEnabled(), nullptr,
      [weakSelf, onDismiss = std::move(onDismiss)](QEMTooltipInteractionType) {
        auto self = weakSelf.lock();
        if (!self) return;
        self->clear();
        if (onDismiss) onDismiss();
      });
  if (!presented) {
    // The host refused (another window kind): nothing is on screen, so the
    // service must not stay busy and block every later tooltip.
    clear();
    return nullptr;
  }
  return tooltip;
}

void TooltipManagerImpl::clear() {
  presentedController_ = nullptr;
  presentedTooltip_ = nullptr;
  tooltipView_ = nullptr;
}

void TooltipManagerImpl::dismissTooltip(const std::shared_ptr<Tooltip>& tooltip) {
  if (!tooltip || tooltip != presentedTooltip_ || !presentedController_) return;
  presentedController_->hideTooltipWithInteractionType(QEMTooltipInteractionTypeSystem, false);
}

void TooltipManagerImpl::repositionTooltip() {
  if (presentedController_) presentedController_->repositionTooltip();
}

std::shared_ptr<TooltipManagerImpl> TooltipManagerImplMake(SRLRegistry& registry) {
  std::weak_ptr<SRLRegistry> weakRegistry = registry.weak_from_this();
  return std::make_shared<TooltipManagerImpl>([weakRegistry]() -> std::shared_ptr<ColorScheme> {
    auto r = weakRegistry.lock();
    return r ? SRLRegistryResolveColorScheme(*r, SRLScopeTagSetEmpty()) : nullptr;
  });
}

void TUOAddTooltipManagerBindings(SRLBindingsModuleBuilder& builder) { builder.bind<TooltipManager, TooltipManagerImpl>(); }
