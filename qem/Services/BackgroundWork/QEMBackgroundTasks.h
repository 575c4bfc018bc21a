#pragma once

// The platform's background facilities that background work uses: the
// scheduler of background app-refresh tasks and extended background
// execution, with headless implementations for this build.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "app/Async/Error.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"

// One launch of a registered background task.
class QEMBackgroundTask {
 public:
  QEMBackgroundTask(std::string identifier, bool appRefresh)
      : identifier_(std::move(identifier)), appRefresh_(appRefresh) {}
  const std::string& identifier() const { return identifier_; }
  bool isAppRefreshTask() const { return appRefresh_; }

  void setExpirationHandler(std::function<void()> handler);
  void setTaskCompleted(bool success);
  // The system's end of the task's time: runs the expiration handler.
  void expire();
  // Absent until the task is completed; completing twice keeps the first.
  std::optional<bool> completedSuccessfully() const;

 private:
  const std::string identifier_;
  const bool appRefresh_;
  mutable std::mutex mutex_;
  std::function<void()> expirationHandler_;
  std::optional<bool> completed_;
};

class QEMBackgroundTaskScheduler {
 public:
  using LaunchHandler = std::function<void(const std::shared_ptr<QEMBackgroundTask>& task)>;
  virtual ~QEMBackgroundTaskScheduler() = default;
  // False when the identifier is not permitted or already registered.
  virtual bool registerForTaskWithIdentifier(const std::string& identifier, platform::dispatch::QueuePtr queue,
                                             LaunchHandler launchHandler) = 0;
  // An app-refresh request without an earliest begin date.
  virtual std::optional<Error> submitAppRefreshTaskRequest(const std::string& identifier) = 0;
};

// Extended background execution: windows in which the app may keep working
// after leaving the foreground.
class QEMBackgroundExecution {
 public:
  using TaskIdentifier = uint64_t;
  static constexpr TaskIdentifier kInvalidTaskIdentifier = 0;
  virtual ~QEMBackgroundExecution() = default;
  // Runs |expirationHandler| on the main queue when the window's time is up,
  // unless the window was ended first.
  virtual TaskIdentifier beginBackgroundTaskWithName(const std::string& name, std::function<void()> expirationHandler) = 0;
  virtual void endBackgroundTask(TaskIdentifier identifier) = 0;
  // Seconds left in the open windows.
  virtual double backgroundTimeRemaining() const = 0;
};

inline constexpr const char* kQEMBackgroundTaskErrorDomain = "com.zintra.qem.QEMBackgroundTasks";

// Keeps the registrations and the pending requests; launchPendingTask() plays
// the system running a task.
class QEMHeadlessBackgroundTaskScheduler : public QEMBackgroundTaskScheduler {
 public:
  explicit QEMHeadlessBackgroundTaskScheduler(std::set<std::string> permittedIdentifiers);
  static std::shared_ptr<QEMHeadlessBackgroundTaskScheduler> shared();

  bool registerForTaskWithIdentifier(const std::string& identifier, platform::dispatch::QueuePtr queue,
                                     LaunchHandler launchHandler) override;
  std::optional<Error> submitAppRefreshTaskRequest(const std::string& identifier) override;

  size_t pendingRequests(const std::string& identifier) const;
  // Takes one pending request of |identifier| and runs its launch handler on
  // the registered queue. Null when nothing is pending.
  std::shared_ptr<QEMBackgroundTask> launchPendingTask(const std::string& identifier, bool appRefresh = true);

 private:
  struct Registration {
    platform::dispatch::QueuePtr queue;
    LaunchHandler handler;
  };
  const std::set<std::string> permitted_;
  mutable std::mutex mutex_;
  std::map<std::string, Registration> registrations_;
  std::map<std::string, size_t> pending_;
};

// Each window lasts |allowance| on the process clock.
class QEMHeadlessBackgroundExecution : public QEMBackgroundExecution,
                                       public std::enable_shared_from_this<QEMHeadlessBackgroundExecution> {
 public:
  static constexpr platform::dispatch::Duration kDefaultAllowance = std::chrono::seconds(30);
  static std::shared_ptr<QEMHeadlessBackgroundExecution> create(
      platform::dispatch::Duration allowance = kDefaultAllowance);
  static std::shared_ptr<QEMHeadlessBackgroundExecution> shared();

  TaskIdentifier beginBackgroundTaskWithName(const std::string& name, std::function<void()> expirationHandler) override;
  void endBackgroundTask(TaskIdentifier identifier) override;
  double backgroundTimeRemaining() const override;
  size_t openWindows() const;
  // Refuses every window (the platform's invalid identifier).
  void setRefusesWindows(bool refuses);

 private:
  explicit QEMHeadlessBackgroundExecution(platform::dispatch::Duration allowance) : allowance_(allowance) {}
  struct Window {
    platform::dispatch::TimePoint deadline;
    platform::dispatch::TimerId timer;
  };
  const platform::dispatch::Duration allowance_;
  mutable std::mutex mutex_;
  TaskIdentifier nextIdentifier_ = 1;
  std::map<TaskIdentifier, Window> windows_;
  bool refuses_ = false;
};
