#pragma once

#include <cstdint>

class QEMTooltipView;

// Plain integers in the interfaces, as the host's callers pass them.
enum QEMTooltipArrowDirection : int64_t {
  QEMTooltipArrowDirectionUp = 0,         // bubble below the anchor
  QEMTooltipArrowDirectionDown = 1,       // bubble above the anchor
  QEMTooltipArrowDirectionAutomatic = 2,  // up or down, decided at each placement
};

enum QEMTooltipArrowPosition : int64_t {
  QEMTooltipArrowPositionLeft = 0,
  QEMTooltipArrowPositionCenter = 1,
  QEMTooltipArrowPositionRight = 2,
};

enum QEMTooltipInteractionType : int64_t {
  QEMTooltipInteractionTypeDismiss = 1,
  QEMTooltipInteractionTypeAnchorTap = 2,
  QEMTooltipInteractionTypeSystem = 3,
  QEMTooltipInteractionTypeLeftAction = 4,
  QEMTooltipInteractionTypeRightAction = 5,
};

// What the bubble tells whoever presents it.
class QEMTooltipLifeCycleDelegate {
 public:
  virtual ~QEMTooltipLifeCycleDelegate() = default;
  virtual void tooltipViewDidReceiveInteractionOfType(QEMTooltipView& view, QEMTooltipInteractionType type) = 0;
  virtual void tooltipViewDidReceiveAccessibilityEscapeAction(QEMTooltipView& view) = 0;
};
