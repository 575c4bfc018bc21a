#pragma once

#include <functional>
#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Common/UI/ColorScheme/ColorScheme.h"
#include "orvandakit/UI/TooltipManager/API/TooltipManager.h"
#include "qem/Libraries/Tooltip/QEMTooltipController.h"

class SRLBindingsModuleBuilder;

// Shows tooltips through the host's controller, one at a time for the whole
// app. Main thread only.
class TooltipManagerImpl final : public TooltipManager, public std::enable_shared_from_this<TooltipManagerImpl> {
 public:
  using ColorSchemeSource = std::function<std::shared_ptr<ColorScheme>()>;
  // |colorSchemeSource| is asked for the meeting scheme each time a view is
  // made; none gives the host bubble's own colours.
  explicit TooltipManagerImpl(ColorSchemeSource colorSchemeSource = nullptr);

  platform::ui::View::Ptr tooltipView() const override { return tooltipView_; }
  std::shared_ptr<Tooltip> showTooltip(const std::shared_ptr<Tooltip>& tooltip,
                                       const platform::ui::View::Ptr& anchorView,
                                       std::function<void()> onDismiss) override;
  void dismissTooltip(const std::shared_ptr<Tooltip>& tooltip) override;
  void repositionTooltip() override;

  const std::shared_ptr<QEMTooltipController>& presentedController() const { return presentedController_; }
  const std::shared_ptr<Tooltip>& presentedTooltip() const { return presentedTooltip_; }

 private:
  void clear();

  ColorSchemeSource colorSchemeSource_;
  platform::ui::View::Ptr tooltipView_;
  std::shared_ptr<QEMTooltipController> presentedController_;
  std::shared_ptr<Tooltip> presentedTooltip_;
};

std::shared_ptr<TooltipManagerImpl> TooltipManagerImplMake(SRLRegistry& registry);

SRL_IMPLEMENTATION(TooltipManagerImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, TooltipManager) {
  return TooltipManagerImplMake(context.registry());
}

void TUOAddTooltipManagerBindings(SRLBindingsModuleBuilder& builder);
