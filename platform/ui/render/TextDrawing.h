#pragma once

#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

struct _cairo;

namespace platform::ui::render {

enum class TextPlacement { Top, CenteredVertically };
enum class TextHorizontal { Left, Center, Right };

struct TextDrawingRequest {
  std::string text;
  double pointSize = 17;
  bool bold = false;
  bool italic = false;
  Color color = Color::black();
  TextHorizontal horizontal = TextHorizontal::Left;
  TextPlacement placement = TextPlacement::Top;
  // 0: as many lines as fit; 1: one line, cut with an ellipsis.
  int maxLines = 1;
};

// Draws text in DejaVu Sans through pango inside |rect| (points).
void drawText(_cairo* cr, const TextDrawingRequest& request, Rect rect);

}  // namespace platform::ui::render
