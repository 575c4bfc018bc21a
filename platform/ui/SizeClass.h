#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/TraitCollection.h"

namespace platform::ui {

class Window;

// Size classes for a window of |size| on a device of |idiom|: a phone is
// compact wide and regular tall in portrait, compact both ways in landscape;
// a pad is regular both ways unless the window is a narrow slice of it.
TraitCollection sizeClassesFor(Size size, UserInterfaceIdiom idiom);

// Lays the size classes for the window's current size over its traits; the
// views and controllers whose traits change hear traitCollectionDidChange.
void applyWindowSizeClasses(Window& window);

}  // namespace platform::ui
