#pragma once

// Finding and clearing meeting screens before something else is shown. The
// presentation chain is a root screen followed by each screen's presented
// screen in turn; the navigation stack is a list of screens in order.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/ViewController.h"

class VideoCallViewController;
class CallTabViewController;

// The chain from |root| (empty without a root).
std::vector<platform::ui::ViewController::Ptr> PresentationChain(const platform::ui::ViewController::Ptr& root);

// The root screen of the application delegate's window, or null.
platform::ui::ViewController::Ptr ApplicationRootViewController();

// Dismisses, from its presenter, the first alert or popover-like screen of
// the chain (custom or popover presentation) with everything above it. The
// completion always runs once: when the dismissal ends, or at once when
// there is nothing to dismiss.
void DismissTransientPresentations(const platform::ui::ViewController::Ptr& root, bool animated,
                                   std::function<void()> completion);

std::shared_ptr<VideoCallViewController> PresentedVideoCallViewController(
    const platform::ui::ViewController::Ptr& root);
bool IsVideoCallPresented(const platform::ui::ViewController::Ptr& root);

// Dismisses what the in-call screen presents, unless that is already going.
void DismissOverVideoCall(const platform::ui::ViewController::Ptr& root, bool animated);

// The first calls-tab screen of |stack|, or null.
std::shared_ptr<CallTabViewController> CallTabViewControllerInStack(
    const std::vector<platform::ui::ViewController::Ptr>& stack);
