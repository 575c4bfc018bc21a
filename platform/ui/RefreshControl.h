#pragma once

#include <memory>

#include "platform/ui/Control.h"

namespace platform::ui {

class ScrollView;

// The pull-to-refresh control of a scroll view. Pulling the content down
// past the trigger distance starts refreshing and sends ValueChanged to the
// control's actions; the owner calls endRefreshing when its work is done.
// While refreshing, the scroll view keeps the control in view above the
// content.
class RefreshControl : public Control {
 public:
  using Ptr = std::shared_ptr<RefreshControl>;

  // The control's height and how far the content must be pulled beyond its
  // resting place to trigger a refresh.
  static constexpr double kHeight = 60;
  static constexpr double kTriggerDistance = 100;

  RefreshControl() : Control(Rect::make(0, -kHeight, 0, kHeight)) {}
  static Ptr create() { return std::make_shared<RefreshControl>(); }
  const char* typeName() const override { return "RefreshControl"; }

  bool isRefreshing() const { return refreshing_; }
  // Shows the control refreshing without sending value-changed, as when the
  // program starts a refresh itself.
  void beginRefreshing();
  void endRefreshing();

 private:
  friend class ScrollView;
  void setRefreshing(bool refreshing);
  // The scroll view reports a pull that reached the trigger distance.
  void userDidPull();

  bool refreshing_ = false;
};

}  // namespace platform::ui
