#pragma once

// A button whose touch area reaches beyond its bounds: negative insets
// enlarge it (the pronouns sheet's cancel button uses top -3.5, left -10,
// bottom -3.5, right -10).

#include <memory>

#include "platform/ui/Button.h"

class ExpandedTouchTargetUIButton : public platform::ui::Button {
 public:
  explicit ExpandedTouchTargetUIButton(platform::ui::EdgeInsets expandedTouchInsets)
      : expandedTouchInsets_(expandedTouchInsets) {}
  const char* typeName() const override { return "ExpandedTouchTargetUIButton"; }

  // Virtual so that a subclass may compute the insets.
  virtual platform::ui::EdgeInsets expandedTouchInsets() const { return expandedTouchInsets_; }
  void setExpandedTouchInsets(platform::ui::EdgeInsets insets) { expandedTouchInsets_ = insets; }

  bool pointInside(platform::ui::Point point) const override;

 private:
  platform::ui::EdgeInsets expandedTouchInsets_;
};
