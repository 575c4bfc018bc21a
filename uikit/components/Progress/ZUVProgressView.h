#pragma once

// The kit's progress view, as far as its look goes: one progress tint, or a
// list of tints it cycles through, over a track tint.

#include <optional>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

class ZUVProgressView : public platform::ui::View {
 public:
  const char* typeName() const override { return "ZUVProgressView"; }

  std::optional<platform::ui::Color> progressTintColor;
  std::vector<platform::ui::Color> progressTintColors;
  std::optional<platform::ui::Color> trackTintColor;
};
