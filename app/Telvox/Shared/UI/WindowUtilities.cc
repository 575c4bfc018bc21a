#include "app/Telvox/Shared/UI/WindowUtilities.h"

namespace telvox {

platform::ui::Window::Ptr currentKeyWindow() { return platform::ui::Window::keyWindow(); }

}  // namespace telvox
