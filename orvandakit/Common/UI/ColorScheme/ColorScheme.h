#pragma once

// The meeting client's colour scheme: one read-only colour per kind of screen
// element. Screens look it up once per process ("ColorScheme_API") and read
// the role they need; light, dark and high-contrast appearance is handled
// inside the colours, which resolve against the trait collection they are
// drawn in.

#include <memory>
#include <string_view>
#include <vector>

#include "app/ServiceRegistry/SRLAPI.h"
#include "app/ServiceRegistry/SRLScopeTagSet.h"
#include "platform/ui/Color.h"

class SRLRegistry;

class ColorScheme {
 public:
  // A colour object: stored roles hand out the same one on every read, so
  // callers may compare handles; computed roles hand out fresh ones.
  using ColorRef = std::shared_ptr<const platform::ui::Color>;

  virtual ~ColorScheme() = default;

#define TUO_COLOR_ROLE_STORED(name, Name) virtual ColorRef name() const = 0;
#define TUO_COLOR_ROLE_LAZY(name, Name) virtual ColorRef name() const = 0;
#define TUO_COLOR_ROLE_DERIVED(name) virtual ColorRef name() const = 0;
#include "orvandakit/Common/UI/ColorScheme/ColorSchemeRoleList.inc"
};

using TUOColorScheme = ColorScheme;

SRL_API(ColorScheme, SRLScopeTypeApplication);

// One role of the scheme: its name, whether the scheme stores it, and its
// getter.
struct ColorSchemeRole {
  std::string_view name;
  bool stored;
  ColorScheme::ColorRef (ColorScheme::*getter)() const;
};

// Every role, in declaration order.
const std::vector<ColorSchemeRole>& ColorSchemeRoles();

// The scheme of |registry| for |scopeTags| (empty: the application scope);
// stops the process when the registry yields none.
std::shared_ptr<ColorScheme> SRLRegistryResolveColorScheme(SRLRegistry& registry, const SRLScopeTagSet& scopeTags = {});
