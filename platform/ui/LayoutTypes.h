#pragma once

#include <cstdint>

#include "platform/ui/Geometry.h"

namespace platform::ui {

// Insets named by reading direction: leading is the left edge in
// left-to-right layouts and the right edge in right-to-left ones.
struct DirectionalEdgeInsets {
  double top = 0;
  double leading = 0;
  double bottom = 0;
  double trailing = 0;
  bool operator==(const DirectionalEdgeInsets&) const = default;
};

enum class UserInterfaceLayoutDirection : int { LeftToRight = 0, RightToLeft = 1 };

// How a view's content is laid out when the language reads right to left.
enum class SemanticContentAttribute : int {
  Unspecified = 0,
  Playback = 1,
  Spatial = 2,
  ForceLeftToRight = 3,
  ForceRightToLeft = 4,
};

enum class LayoutConstraintAxis : int { Horizontal = 0, Vertical = 1 };

enum class LayoutAttribute : int {
  NotAnAttribute = 0,
  Left = 1,
  Right = 2,
  Top = 3,
  Bottom = 4,
  Leading = 5,
  Trailing = 6,
  Width = 7,
  Height = 8,
  CenterX = 9,
  CenterY = 10,
  LastBaseline = 11,
  FirstBaseline = 12,
};

// Where a baseline sits in a view, as a line in its frame:
// top + heightFactor × height + offset. A view without text has both
// baselines at its bottom; a label's come from its text, centred in it.
struct BaselinePosition {
  double heightFactor = 1;
  double offset = 0;
  bool operator==(const BaselinePosition&) const = default;
};

enum class LayoutRelation : int { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };

// Priorities run from 1 to 1000; only required (1000) constraints must hold.
using LayoutPriority = float;
struct LayoutPriorities {
  static constexpr LayoutPriority Required = 1000;
  static constexpr LayoutPriority DefaultHigh = 750;
  static constexpr LayoutPriority DefaultLow = 250;
  static constexpr LayoutPriority FittingSizeLevel = 50;
};

// Which parts of a frame follow a change of the superview's size.
struct AutoresizingMask {
  static constexpr uint32_t None = 0;
  static constexpr uint32_t FlexibleLeftMargin = 1u << 0;
  static constexpr uint32_t FlexibleWidth = 1u << 1;
  static constexpr uint32_t FlexibleRightMargin = 1u << 2;
  static constexpr uint32_t FlexibleTopMargin = 1u << 3;
  static constexpr uint32_t FlexibleHeight = 1u << 4;
  static constexpr uint32_t FlexibleBottomMargin = 1u << 5;
};

// Targets for View::systemLayoutSizeFitting: as small or as large as the
// constraints allow.
inline constexpr Size layoutFittingCompressedSize{0, 0};
inline constexpr Size layoutFittingExpandedSize{100000, 100000};

// The direction of the app's language; views follow it unless their
// semantic content attribute forces one.
UserInterfaceLayoutDirection applicationLayoutDirection();
void setApplicationLayoutDirection(UserInterfaceLayoutDirection direction);

// Physical insets for |insets| read in |direction|.
inline EdgeInsets physicalInsets(const DirectionalEdgeInsets& insets, UserInterfaceLayoutDirection direction) {
  bool rtl = direction == UserInterfaceLayoutDirection::RightToLeft;
  return EdgeInsets{insets.top, rtl ? insets.trailing : insets.leading, insets.bottom,
                    rtl ? insets.leading : insets.trailing};
}

inline DirectionalEdgeInsets directionalInsets(const EdgeInsets& insets, UserInterfaceLayoutDirection direction) {
  bool rtl = direction == UserInterfaceLayoutDirection::RightToLeft;
  return DirectionalEdgeInsets{insets.top, rtl ? insets.right : insets.left, insets.bottom,
                               rtl ? insets.left : insets.right};
}

}  // namespace platform::ui
