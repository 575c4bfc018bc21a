#pragma once

#include <memory>
#include <vector>

#include "platform/ui/GestureRecognizer.h"
#include "qem/Libraries/Navigation/QEMNavigationQueue.h"
#include "qem/Libraries/Navigation/QEMNavigationStackAdapter.h"
#include "qem/Services/Navigation/QEMNavigationServices.h"

// One navigation stack and its serial queue: turns requests into queued
// operations. Also the delegate of the stack's interactive-pop gesture.
class QEMNavigationManager : public QEMNavigationService,
                             public QEMRootViewControllerProvider,
                             public QEMNavigationQueueDelegate,
                             public platform::ui::GestureRecognizerDelegate,
                             public std::enable_shared_from_this<QEMNavigationManager> {
 public:
  // A split stack on a pad when the configuration enables it, otherwise one
  // navigation controller; the bar hidden as configured (hidden without a
  // configuration).
  static std::shared_ptr<QEMNavigationManager> initWithConfig(
      std::shared_ptr<const QEMNavigationStackConfiguration> configuration);
  // Dismisses, without animation, what is presented over the stack's root.
  ~QEMNavigationManager() override;

  bool navigateToViewController(const platform::ui::ViewController::Ptr& controller) override;
  bool navigateToViewController(const platform::ui::ViewController::Ptr& controller,
                                OIVNavigationOptions::Ptr options) override;
  platform::ui::ViewController::Ptr closeTopViewController() override;
  platform::ui::ViewController::Ptr closeTopViewController(OIVNavigationOptions::Ptr options) override;
  void popToRootViewController() override;
  void popToRootViewController(OIVNavigationOptions::Ptr options) override;
  void resetWithRootViewController(const platform::ui::ViewController::Ptr& controller) override;
  std::vector<platform::ui::ViewController::Ptr> viewControllersInCurrentStack() override;
  platform::ui::ViewController::Ptr modalPresenterViewController() override;
  void resetWithViewControllers(const std::vector<platform::ui::ViewController::Ptr>& controllers,
                                OIVNavigationOptions::Ptr options) override;
  void closeViewController(const platform::ui::ViewController::Ptr& controller,
                           OIVNavigationOptions::Ptr options) override;
  void closeAllModalViewControllersWithOptions(OIVNavigationOptions::Ptr options) override;
  bool isViewControllerInSecondaryStack(const platform::ui::ViewController::Ptr& controller) override;

  platform::ui::ViewController::Ptr rootViewController() override;
  platform::ui::NavigationController::Ptr navigationController() override;

  void didFinishNavigationOperation() override;
  bool gestureRecognizerShouldBegin(platform::ui::GestureRecognizer& recognizer) override;
  bool shouldBeRequiredToFailBy(platform::ui::GestureRecognizer& recognizer,
                                platform::ui::GestureRecognizer& other) override;

  const std::shared_ptr<QEMNavigationQueue>& navigationQueue() const { return queue_; }
  const std::shared_ptr<QEMNavigationStackAdapter>& navigationStackAdapter() const { return adapter_; }

 private:
  QEMNavigationManager() = default;
  void enqueue(std::shared_ptr<QEMNavigationOperationWork> work, OIVNavigationOptions::Ptr options);
  // The controller wrapped in a managed navigation controller, or null with
  // a log line when the value is not wrapping details.
  platform::ui::ViewController::Ptr wrapInNavigationController(const platform::ui::ViewController::Ptr& controller,
                                                               const std::any& value);

  std::shared_ptr<QEMNavigationStackAdapter> adapter_;
  std::shared_ptr<QEMNavigationQueue> queue_;
};
