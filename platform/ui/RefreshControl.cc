#include "platform/ui/RefreshControl.h"

#include "platform/ui/ScrollView.h"

namespace platform::ui {

void RefreshControl::beginRefreshing() { setRefreshing(true); }

void RefreshControl::endRefreshing() { setRefreshing(false); }

void RefreshControl::setRefreshing(bool refreshing) {
  if (refreshing_ == refreshing) return;
  refreshing_ = refreshing;
  if (auto scrollView = std::dynamic_pointer_cast<ScrollView>(superview())) scrollView->refreshingDidChange();
}

void RefreshControl::userDidPull() {
  if (refreshing_) return;
  View::Ptr keep = weak_from_this().lock();
  setRefreshing(true);
  sendActions(ControlEvents::ValueChanged);
}

}  // namespace platform::ui
