#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"

class SRLRegistry;

// One tooltip's model. The service tells tooltips apart by identity, never
// by content.
class Tooltip {
 public:
  explicit Tooltip(std::string text) : text(std::move(text)) {}
  static std::shared_ptr<Tooltip> make(std::string text) { return std::make_shared<Tooltip>(std::move(text)); }

  std::string text;
  // Gap between the anchor and the arrow's tip, in points.
  double arrowDistance = 0;
  // None: the meeting colour scheme's tooltip fill and text colour.
  std::optional<platform::ui::Color> backgroundColor;
  std::optional<platform::ui::Color> textColor;
};

// The app-wide tooltip service: at most one tooltip on screen at a time.
// Main thread only.
class TooltipManager {
 public:
  virtual ~TooltipManager() = default;
  // The shown tooltip's view; none when nothing is shown.
  virtual platform::ui::View::Ptr tooltipView() const = 0;
  // |tooltip| when it is shown, none when nothing was shown (the anchor is
  // not in a window that can show it, or another tooltip is up). |onDismiss|
  // runs once, later on the main queue, however a shown tooltip ends.
  virtual std::shared_ptr<Tooltip> showTooltip(const std::shared_ptr<Tooltip>& tooltip,
                                               const platform::ui::View::Ptr& anchorView,
                                               std::function<void()> onDismiss) = 0;
  // Takes |tooltip| down without animation if it is the one shown.
  virtual void dismissTooltip(const std::shared_ptr<Tooltip>& tooltip) = 0;
  // Moves the shown tooltip after its anchor moved.
  virtual void repositionTooltip() = 0;
};

SRL_API(TooltipManager, SRLScopeTypeApplication);

// The application's tooltip service; a missing binding stops the process.
std::shared_ptr<TooltipManager> SRLRegistryResolveTooltipManager(SRLRegistry& registry);
