#pragma once

#include "platform/ui/View.h"

// The tray's full-screen root view: while it passes touches through, a touch
// that would land on the root itself (outside the tray) goes to whatever
// lies behind it.
class TrayBackgroundView final : public platform::ui::View {
 public:
  TrayBackgroundView() = default;
  const char* typeName() const override { return "TrayBackgroundView"; }

  bool shouldPassthroughTouchEvents() const { return shouldPassthroughTouchEvents_; }
  void setShouldPassthroughTouchEvents(bool passthrough) { shouldPassthroughTouchEvents_ = passthrough; }

  Ptr hitTest(platform::ui::Point point) override;

 private:
  bool shouldPassthroughTouchEvents_ = true;
};
