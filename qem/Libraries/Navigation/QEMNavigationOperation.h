#pragma once

#include <functional>
#include <memory>

#include "platform/dispatch/Clock.h"
#include "qem/Libraries/Navigation/OIVNavigationOptions.h"
#include "qem/Libraries/Navigation/QEMNavigationStackAdapter.h"

// One kind of navigation on a stack, and how to tell it has finished.
class QEMNavigationOperationWork {
 public:
  using CompletionCallback = std::function<void()>;
  virtual ~QEMNavigationOperationWork() = default;

  // Starts the navigation; calls |completion| once the work knows it has
  // finished (possibly before returning).
  virtual void performWork(const std::shared_ptr<QEMNavigationStackAdapter>& adapter,
                           const OIVNavigationOptions& options, CompletionCallback completion) = 0;
  // After a navigation controller of the stack finished showing a
  // controller: calls |completion| when the navigation it started is now
  // complete. Works without a shown step keep the default.
  virtual void didShowViewControllerInNavigationController(const std::shared_ptr<QEMNavigationStackAdapter>& adapter,
                                                           CompletionCallback completion) {
    (void)adapter, (void)completion;
  }
};

// One request waiting in, or running on, a navigation queue. It completes
// exactly once: by its work, by the shown callback, by the expiry check or by
// its 2-second timer, whichever comes first.
class QEMNavigationOperation : public std::enable_shared_from_this<QEMNavigationOperation> {
 public:
  // A work that has not finished by the time it returns is ended this long
  // after it started.
  static constexpr platform::dispatch::Duration kTimeout = std::chrono::seconds(2);
  // ... or as soon as a later request arrives once it has run this long.
  static constexpr platform::dispatch::Duration kExpiry = std::chrono::seconds(1);

  // Null options mean the default options.
  static std::shared_ptr<QEMNavigationOperation> initWithOptions(OIVNavigationOptions::Ptr options,
                                                                 std::shared_ptr<QEMNavigationOperationWork> work);

  void startWithNavigationStackAdapter(const std::shared_ptr<QEMNavigationStackAdapter>& adapter,
                                       std::function<void()> completionCallback);
  void didShowViewControllerInNavigationControllerWithState(const std::shared_ptr<QEMNavigationStackAdapter>& adapter);
  // Completes the operation when it has run for more than a second.
  void completeIfExpired();
  // Runs the kept completion callback once; later calls do nothing.
  void markAsCompleted();

  bool isCompleted() const { return completed_; }
  // When the operation started, on the process clock.
  platform::dispatch::TimePoint startTime() const { return startTime_; }
  const OIVNavigationOptions::Ptr& options() const { return options_; }
  const std::shared_ptr<QEMNavigationOperationWork>& work() const { return work_; }

 private:
  QEMNavigationOperation(OIVNavigationOptions::Ptr options, std::shared_ptr<QEMNavigationOperationWork> work);

  const OIVNavigationOptions::Ptr options_;
  const std::shared_ptr<QEMNavigationOperationWork> work_;
  std::function<void()> completionCallback_;
  bool started_ = false;
  bool completed_ = false;
  platform::dispatch::TimePoint startTime_{};
};
