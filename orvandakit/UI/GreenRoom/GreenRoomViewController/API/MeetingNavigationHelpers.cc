#include "orvandakit/UI/GreenRoom/GreenRoomViewController/API/MeetingNavigationHelpers.h"

#include "orvandakit/Clients/Qem/TabBarGuest/CallTabViewControllerAPI.h"
#include "orvandakit/UI/OngoingCallMonitor/VideoCallViewController.h"
#include "platform/app/Application.h"
#include "platform/app/ApplicationDelegate.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Window.h"

using platform::ui::ModalPresentationStyle;
using platform::ui::ViewController;

std::vector<ViewController::Ptr> PresentationChain(const ViewController::Ptr& root) {
  std::vector<ViewController::Ptr> chain;
  for (auto screen = root; screen; screen = screen->presentedViewController()) {
    // A chain never loops on the platform; guard against a broken one anyway.
    for (const auto& seen : chain) {
      if (seen == screen) return chain;
    }
    chain.push_back(screen);
  }
  return chain;
}

ViewController::Ptr ApplicationRootViewController() {
  auto* application = platform::app::Application::shared();
  if (!application || !application->delegate()) return nullptr;
  auto window = application->delegate()->window();
  return window ? window->rootViewController() : nullptr;
}

void DismissTransientPresentations(const ViewController::Ptr& root, bool animated, std::function<void()> completion) {
  auto done = [&completion] {
    if (completion) completion();
  };
  for (const auto& screen : PresentationChain(root)) {
    const auto style = screen->modalPresentationStyle();
    const bool transient = std::dynamic_pointer_cast<platform::ui::AlertController>(screen) ||
                           style == ModalPresentationStyle::Custom || style == ModalPresentationStyle::Popover;
    if (!transient) continue;
    auto presenter = screen->presentingViewController();
    if (!presenter) return done();
    presenter->dismiss(animated, [completion] {
      if (completion) completion();
    });
    return;
  }
  done();
}

std::shared_ptr<VideoCallViewController> PresentedVideoCallViewController(const ViewController::Ptr& root) {
  for (const auto& screen : PresentationChain(root)) {
    if (auto call = std::dynamic_pointer_cast<VideoCallViewController>(screen)) return call;
  }
  return nullptr;
}

bool IsVideoCallPresented(const ViewController::Ptr& root) { return PresentedVideoCallViewController(root) != nullptr; }

void DismissOverVideoCall(const ViewController::Ptr& root, bool animated) {
  auto call = PresentedVideoCallViewController(root);
  if (!call) return;
  auto presented = call->presentedViewController();
  if (!presented || presented->isBeingDismissed()) return;
  call->dismiss(animated);
}

std::shared_ptr<CallTabViewController> CallTabViewControllerInStack(const std::vector<ViewController::Ptr>& stack) {
  for (const auto& screen : stack) {
    if (auto tab = std::dynamic_pointer_cast<CallTabViewController>(screen)) return tab;
  }
  return nullptr;
}
