#pragma once

#include <optional>
#include <string_view>

#include "platform/ui/Color.h"
#include "uikit/branding/VQDCColorScheme.h"

// The roles and flag of one defaults set, in VQDCColorScheme::Role order.
struct VQDCColorSchemeDefaultsSet {
  platform::ui::Color roles[VQDCColorScheme::kRoleCount];
  bool elevationOverlayEnabledForDarkMode = false;
};

// The set of a defaults name (exact text), or none for an unknown name.
std::optional<VQDCColorSchemeDefaultsSet> VQDCColorSchemeDefaultsFor(std::string_view name);
