#pragma once

// The navigation options live with the shared core; this header keeps the
// host's older include path and adds the host's own navigation pieces.

#include "accounts/core/Navigation/OIVNavigationOptions.h"

// Adopted by a controller that prefers options of its own when navigated to.
class OIVNavigationDestination {
 public:
  virtual ~OIVNavigationDestination() = default;
  // Null: no preference.
  virtual OIVNavigationOptions::Ptr preferredNavigationOptions() const = 0;
};

// Options keys the host navigation understands.
// Any value: the push replaces the secondary column of a split stack.
inline constexpr char kQEMReplaceSecondaryStackKey[] = "kQEMReplaceSecondaryStackKey";
