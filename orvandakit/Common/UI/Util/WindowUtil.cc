#include "orvandakit/Common/UI/Util/WindowUtil.h"

#include "orvandakit/Common/Log/OrvandaLog.h"
#include "platform/app/Application.h"
#include "platform/app/ApplicationDelegate.h"
#include "platform/ui/Screen.h"

using platform::ui::ModalPresentationStyle;
using platform::ui::ViewController;
using platform::ui::Window;

namespace {

ViewController::Ptr presentedGovernor(const Window& window) {
  ViewController::Ptr candidate = window.rootViewController();
  if (!candidate) return nullptr;
  for (auto presented = candidate->presentedViewController(); presented && !presented->isBeingDismissed();
       presented = presented->presentedViewController()) {
    const auto style = presented->modalPresentationStyle();
    if (style == ModalPresentationStyle::FullScreen || style == ModalPresentationStyle::OverFullScreen) {
      candidate = presented;
    }
  }
  return candidate;
}

}  // namespace

Window::Ptr WindowMain() {
  if (auto* application = platform::app::Application::shared()) {
    if (auto* delegate = application->delegate()) {
      if (auto window = delegate->window()) return window;
    }
  }
  if (auto key = Window::keyWindow()) return key;
  const auto windows = Window::allWindows();
  if (!windows.empty() && windows.front()) return windows.front();
  orvandakit::Log::error("Unable to find application window");
  return Window::create(platform::ui::Screen::main().bounds());
}

std::optional<platform::ui::StatusBarStyle> WindowResolvedStatusBarStyle(const Window& window) {
  auto controller = presentedGovernor(window);
  if (!controller) return std::nullopt;
  // A controller naming itself would loop forever.
  for (auto child = controller->childViewControllerForStatusBarStyle(); child && child != controller;
       child = controller->childViewControllerForStatusBarStyle()) {
    controller = child;
  }
  return controller->preferredStatusBarStyle();
}

std::optional<bool> WindowResolvedStatusBarHidden(const Window& window) {
  auto controller = presentedGovernor(window);
  if (!controller) return std::nullopt;
  return controller->prefersStatusBarHidden();
}
