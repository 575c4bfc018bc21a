#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include "platform/ui/NavigationController.h"
#include "qem/Libraries/Navigation/QEMNavigationOperation.h"
#include "qem/Libraries/Navigation/QEMNavigationStackAdapter.h"
#include "qem/Libraries/Navigation/QEMWeakMapTable.h"

class QEMNavigationQueueDelegate {
 public:
  virtual ~QEMNavigationQueueDelegate() = default;
  virtual void didFinishNavigationOperation() = 0;
};

// The serial queue of navigation operations of one stack: one operation at a
// time, on the main thread; the next starts in a later turn of the main
// queue after the current one has completed. It is also the delegate of the
// stack's navigation controllers, which is how it hears that a transition
// has ended and how custom push and pop animations are chosen.
class QEMNavigationQueue : public platform::ui::NavigationControllerDelegate,
                           public std::enable_shared_from_this<QEMNavigationQueue> {
 public:
  // Null (with a log line) without an adapter. Installs itself as the
  // adapter's navigation-controller delegate.
  static std::shared_ptr<QEMNavigationQueue> initWithNavigationStackAdapter(
      std::shared_ptr<QEMNavigationStackAdapter> adapter);

  // Callable from any thread; processing moves to the main thread.
  void enqueueNavigationOperation(std::shared_ptr<QEMNavigationOperation> operation);

  std::shared_ptr<QEMNavigationQueueDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QEMNavigationQueueDelegate> delegate) { delegate_ = std::move(delegate); }

  const std::shared_ptr<QEMNavigationStackAdapter>& navigationStackAdapter() const { return adapter_; }
  std::shared_ptr<QEMNavigationOperation> currentOperation() const { return currentOperation_; }
  size_t pendingOperationCount() const;

  // Navigation-controller delegate.
  void didShowViewController(platform::ui::NavigationController& nav, const platform::ui::ViewController::Ptr& controller,
                             bool animated) override;
  std::optional<uint32_t> supportedInterfaceOrientations(platform::ui::NavigationController& nav) override;
  std::shared_ptr<platform::ui::AnimatedTransitioning> animationControllerForOperation(
      platform::ui::NavigationController& nav, platform::ui::NavigationOperation operation,
      const platform::ui::ViewController::Ptr& from, const platform::ui::ViewController::Ptr& to) override;
  std::shared_ptr<platform::ui::InteractiveTransitioning> interactionControllerForAnimationController(
      platform::ui::NavigationController& nav,
      const std::shared_ptr<platform::ui::AnimatedTransitioning>& animationController) override;

 private:
  explicit QEMNavigationQueue(std::shared_ptr<QEMNavigationStackAdapter> adapter);

  bool shouldProcessNextOperation();
  void processNext();
  std::shared_ptr<QEMNavigationOperation> dequeue();
  void completeOperation(const std::shared_ptr<QEMNavigationOperation>& operation);
  void endOperation(const std::shared_ptr<QEMNavigationOperation>& operation);

  mutable std::recursive_mutex mutex_;
  std::deque<std::shared_ptr<QEMNavigationOperation>> queue_;
  // Animation controller -> the transitioning delegate that produced it.
  QEMWeakMapTable<platform::ui::AnimatedTransitioning, OIVNavigationTransitioningDelegate> interactorDelegates_;
  bool isQueryingSupportedOrientations_ = false;
  std::shared_ptr<QEMNavigationOperation> currentOperation_;
  const std::shared_ptr<QEMNavigationStackAdapter> adapter_;
  std::weak_ptr<QEMNavigationQueueDelegate> delegate_;
};
