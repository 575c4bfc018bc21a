#include "orvandakit/Common/UI/ColorScheme/ColorScheme.h"

const std::vector<ColorSchemeRole>& ColorSchemeRoles() {
  static const std::vector<ColorSchemeRole> roles = {
#define TUO_COLOR_ROLE_STORED(name, Name) {#name, true, &ColorScheme::name},
#define TUO_COLOR_ROLE_LAZY(name, Name) {#name, true, &ColorScheme::name},
#define TUO_COLOR_ROLE_DERIVED(name) {#name, false, &ColorScheme::name},
#include "orvandakit/Common/UI/ColorScheme/ColorSchemeRoleList.inc"
  };
  return roles;
}
