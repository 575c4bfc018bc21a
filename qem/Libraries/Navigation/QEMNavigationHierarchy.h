#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/NavigationController.h"
#include "qem/Libraries/Navigation/QEMNavigationStackAdapter.h"

// Questions about a stack and the modal screens over it, shared by the
// navigation works and the navigation manager.

// What the stack's root presents, or null when nothing is or it is being
// dismissed.
platform::ui::ViewController::Ptr QEMFirstPresentedViewController(QEMNavigationStackAdapter& adapter);
// The top of the chain of presented controllers that are not being
// dismissed; null when nothing is presented.
platform::ui::ViewController::Ptr QEMTopPresentedViewController(QEMNavigationStackAdapter& adapter);
// The top presented controller (for a navigation controller, its top
// controller), or the last pushed controller when nothing is presented.
platform::ui::ViewController::Ptr QEMTopViewController(QEMNavigationStackAdapter& adapter);
// Where new modal screens are presented from.
platform::ui::ViewController::Ptr QEMModalPresenterViewController(QEMNavigationStackAdapter& adapter);
// Whether |navigationController| has this stack's queue as its delegate.
bool QEMIsManagedNavigationController(const std::shared_ptr<platform::ui::NavigationController>& navigationController,
                                      QEMNavigationStackAdapter& adapter);
// Whether |controller| is pushed on the stack or shown in any modal screen
// over it.
bool QEMIsViewControllerInNavigationHierarchy(const platform::ui::ViewController::Ptr& controller,
                                              QEMNavigationStackAdapter& adapter);

// Runs |block| at once on the main thread, otherwise posts it to the host
// main queue.
void qem_executeOrDispatchOnMainThread(std::function<void()> block);

// "<TypeName: 0x...>" for log lines.
std::string QEMDescribeViewController(const platform::ui::ViewController* controller);
inline std::string QEMDescribeViewController(const platform::ui::ViewController::Ptr& controller) {
  return QEMDescribeViewController(controller.get());
}
