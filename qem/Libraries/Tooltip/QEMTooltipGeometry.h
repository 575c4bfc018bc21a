#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Path.h"
#include "qem/Libraries/Tooltip/QEMTooltipTypes.h"

// The bubble's arithmetic, apart from views so it can be checked by value.
namespace qem_tooltip {

inline constexpr double kArrowHeight = 16;
inline constexpr double kCornerRadius = 8;
inline constexpr double kArrowHalfWidth = 12;
inline constexpr double kCornerArrowSpan = 24;
inline constexpr double kTipRadius = 2;
// A tip closer than this to a safe edge takes that corner's arrow.
inline constexpr double kCornerArrowThreshold = 20;

struct Placement {
  platform::ui::Rect frame;  // whole-number rectangle, arrow included
  QEMTooltipArrowPosition arrowPosition = QEMTooltipArrowPositionCenter;
};

// Up when the anchor's vertical middle lies in the upper half of the window.
QEMTooltipArrowDirection resolveDirection(QEMTooltipArrowDirection stored, platform::ui::Rect anchorInWindow,
                                          double windowHeight);

// Where the tip sits, in the anchor's coordinates.
platform::ui::Point tipInAnchor(platform::ui::Size anchorSize, QEMTooltipArrowDirection direction,
                                double arrowDistance);

// Places a bubble whose content is |content| for a tip at |tip| (container
// coordinates), kept inside |container| less |margins|.
Placement placeBubble(platform::ui::Rect container, const platform::ui::EdgeInsets& margins, platform::ui::Point tip,
                      platform::ui::Size content, QEMTooltipArrowDirection direction);

// The outline around |content| (the content frame in the bubble) with the
// arrow at |tipX| on the top (up) or bottom (down) edge; |bubbleHeight| is
// where a bottom tip ends. Any other direction gives a rounded rectangle.
platform::ui::Path bubblePath(platform::ui::Rect content, double tipX, double bubbleHeight,
                              QEMTooltipArrowPosition position, QEMTooltipArrowDirection direction);

// Appends a line from the current point and an arc of |radius| tangent to
// the lines current->|corner| and |corner|->|toward|.
void addTangentArc(platform::ui::Path& path, platform::ui::Point current, platform::ui::Point corner,
                   platform::ui::Point toward, double radius);

}  // namespace qem_tooltip
