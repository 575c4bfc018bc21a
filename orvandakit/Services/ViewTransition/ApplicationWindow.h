#pragma once

#include "platform/ui/Window.h"

namespace view_transition {

// The window the application shows: its delegate's window, else the key
// window, else the first window. With none at all it logs and makes a new
// window of the main screen's bounds, so callers always get one.
platform::ui::Window::Ptr applicationWindow();

}  // namespace view_transition
