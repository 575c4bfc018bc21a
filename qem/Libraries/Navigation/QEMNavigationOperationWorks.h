#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ViewController.h"
#include "qem/Libraries/Navigation/QEMNavigationOperation.h"

// The works of the navigation queue, one per kind of navigation. Each one
// given no completion callback substitutes one that only logs. Animation
// follows the options' isAnimated.

// Pushes onto the top managed navigation controller (or replaces the
// secondary column when the options ask for it).
class QEMNavigationOperationWorkPush : public QEMNavigationOperationWork {
 public:
  explicit QEMNavigationOperationWorkPush(platform::ui::ViewController::Ptr viewController);
  void performWork(const std::shared_ptr<QEMNavigationStackAdapter>& adapter, const OIVNavigationOptions& options,
                   CompletionCallback completion) override;
  void didShowViewControllerInNavigationController(const std::shared_ptr<QEMNavigationStackAdapter>& adapter,
                                                   CompletionCallback completion) override;

 private:
  void pushOntoTop(QEMNavigationStackAdapter& adapter, const OIVNavigationOptions& options,
                   const CompletionCallback& completion);
  const platform::ui::ViewController::Ptr viewController_;
};

// Presents from the top of the modal chain.
class QEMNavigationOperationWorkModalPush : public QEMNavigationOperationWork {
 public:
  explicit QEMNavigationOperationWorkModalPush(platform::ui::ViewController::Ptr viewController);
  void performWork(const std::shared_ptr<QEMNavigationStackAdapter>& adapter, const OIVNavigationOptions& options,
                   CompletionCallback completion) override;

 private:
  const platform::ui::ViewController::Ptr viewController_;
};

// Removes the top screen: a pushed controller, a modal screen, or the
// secondary column's only controller.
class QEMNavigationOperationWorkPop : public QEMNavigationOperationWork {
 public:
  void performWork(const std::shared_ptr<QEMNavigationStackAdapter>& adapter, const OIVNavigationOptions& options,
                   CompletionCallback completion) override;
  void didShowViewControllerInNavigationController(const std::shared_ptr<QEMNavigationStackAdapter>& adapter,
                                                   CompletionCallback completion) override;

 private:
  platform::ui::ViewController::Ptr poppedViewController_;
};

// Closes every modal screen, then pops the main stack to its root.
class QEMNavigationOperationWorkPopToRoot : public QEMNavigationOperationWork {
 public:
  void performWork(const std::shared_ptr<QEMNavigationStackAdapter>& adapter, const OIVNavigationOptions& options,
                   CompletionCallback completion) override;
  void didShowViewControllerInNavigationController(const std::shared_ptr<QEMNavigationStackAdapter>& adapter,
                                                   CompletionCallback completion) override;
};

// Replaces the main stack's controllers.
class QEMNavigationOperationWorkReset : public QEMNavigationOperationWork {
 public:
  explicit QEMNavigationOperationWorkReset(std::vector<platform::ui::ViewController::Ptr> viewControllers);
  void performWork(const std::shared_ptr<QEMNavigationStackAdapter>& adapter, const OIVNavigationOptions& options,
                   CompletionCallback completion) override;
  void didShowViewControllerInNavigationController(const std::shared_ptr<QEMNavigationStackAdapter>& adapter,
                                                   CompletionCallback completion) override;

 private:
  const std::vector<platform::ui::ViewController::Ptr> viewControllers_;
};

// Closes one controller wherever it is shown, with what lies above it.
class QEMNavigationOperationWorkCloseViewController : public QEMNavigationOperationWork {
 public:
  explicit QEMNavigationOperationWorkCloseViewController(platform::ui::ViewController::Ptr viewController);
  void performWork(const std::shared_ptr<QEMNavigationStackAdapter>& adapter, const OIVNavigationOptions& options,
                   CompletionCallback completion) override;
  void didShowViewControllerInNavigationController(const std::shared_ptr<QEMNavigationStackAdapter>& adapter,
                                                   CompletionCallback completion) override;

 private:
  const platform::ui::ViewController::Ptr viewController_;
};

// Dismisses every modal screen over the stack's root.
class QEMNavigationOperationWorkCloseAllModalViewControllers : public QEMNavigationOperationWork {
 public:
  void performWork(const std::shared_ptr<QEMNavigationStackAdapter>& adapter, const OIVNavigationOptions& options,
                   CompletionCallback completion) override;
};
