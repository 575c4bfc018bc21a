#include "platform/ui/SizeClass.h"

#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

// Below this width a pad window (split screen, slide over) is compact wide.
constexpr double kPadCompactWidthBelow = 500;

}  // namespace

TraitCollection sizeClassesFor(Size size, UserInterfaceIdiom idiom) {
  TraitCollection t;
  if (idiom == UserInterfaceIdiom::Pad) {
    t.horizontalSizeClass =
        size.width < kPadCompactWidthBelow ? UserInterfaceSizeClass::Compact : UserInterfaceSizeClass::Regular;
    t.verticalSizeClass = UserInterfaceSizeClass::Regular;
  } else {
    t.horizontalSizeClass = UserInterfaceSizeClass::Compact;
    t.verticalSizeClass =
        size.width > size.height ? UserInterfaceSizeClass::Compact : UserInterfaceSizeClass::Regular;
  }
  return t;
}

void applyWindowSizeClasses(Window& window) {
  const TraitCollection classes =
      sizeClassesFor(window.frame().size, window.screen().traitCollection().userInterfaceIdiom);
  TraitCollection overrides = window.traitOverrides();
  overrides.horizontalSizeClass = classes.horizontalSizeClass;
  overrides.verticalSizeClass = classes.verticalSizeClass;
  if (overrides != window.traitOverrides()) window.setTraitOverrides(overrides);
}

}  // namespace platform::ui
