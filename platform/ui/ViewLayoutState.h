#pragma once

// Per-view layout state, kept out of View.h so that the view header stays
// light. Internal to the layout code.

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/LayoutGuide.h"
#include "platform/ui/LayoutTypes.h"

namespace platform::ui {

class LayoutEngine;

struct ViewLayoutState {
  LayoutVariables variables;
  // Active constraints held by this view (it is their items' nearest common
  // ancestor).
  std::vector<LayoutConstraint::Ptr> constraints;
  std::vector<LayoutGuide::Ptr> guides;
  LayoutGuide::Ptr marginsGuide;
  LayoutGuide::Ptr safeAreaGuide;
  LayoutGuide::Ptr readableGuide;

  // Until set, 8 points a side (none for a controller's root view, which
  // gets the controller's system minimum instead).
  DirectionalEdgeInsets margins{8, 8, 8, 8};
  bool marginsSet = false;
  bool preservesSuperviewLayoutMargins = false;
  bool insetsLayoutMarginsFromSafeArea = true;
  LayoutPriority hugging[2] = {LayoutPriorities::DefaultLow, LayoutPriorities::DefaultLow};
  LayoutPriority compression[2] = {LayoutPriorities::DefaultHigh, LayoutPriorities::DefaultHigh};
  uint32_t autoresizingMask = AutoresizingMask::None;
  bool autoresizesSubviews = true;
  SemanticContentAttribute semanticContentAttribute = SemanticContentAttribute::Unspecified;
  bool needsUpdateConstraints = false;

  // Last values handed to safeAreaInsetsDidChange / layoutMarginsDidChange.
  std::optional<EdgeInsets> deliveredSafeArea;
  std::optional<EdgeInsets> deliveredMargins;

  // Set while this view is the root of a tree that has been laid out.
  std::shared_ptr<LayoutEngine> engine;
};

}  // namespace platform::ui
