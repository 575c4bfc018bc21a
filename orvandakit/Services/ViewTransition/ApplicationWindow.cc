#include "orvandakit/Services/ViewTransition/ApplicationWindow.h"

#include "app/Logging/EUKLog.h"
#include "platform/app/Application.h"
#include "platform/app/ApplicationDelegate.h"
#include "platform/ui/Screen.h"

namespace view_transition {

platform::ui::Window::Ptr applicationWindow() {
  if (auto* application = platform::app::Application::shared()) {
    if (auto* delegate = application->delegate()) {
      if (auto window = delegate->window()) return window;
    }
  }
  if (auto key = platform::ui::Window::keyWindow()) return key;
  auto windows = platform::ui::Window::allWindows();
  if (!windows.empty() && windows.front()) return windows.front();
  EUK_LOG_ERROR("Unable to find application window");
  return platform::ui::Window::create(platform::ui::Screen::main().bounds());
}

}  // namespace view_transition
