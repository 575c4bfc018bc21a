#pragma once

#include "platform/ui/Window.h"

namespace telvox {

// The application's key window, if any.
platform::ui::Window::Ptr currentKeyWindow();

}  // namespace telvox
