#include "qem/Services/BackgroundWork/QEMBackgroundTasks.h"

#include <limits>

void QEMBackgroundTask::setExpirationHandler(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  expirationHandler_ = std::move(handler);
}

void QEMBackgroundTask::setTaskCompleted(bool success) {
  std::lock_guard lock(mutex_);
  if (!completed_) completed_ = success;
}

void QEMBackgroundTask::expire() {
  std::function<void()> handler;
  {
    std::lock_guard lock(mutex_);
    handler = expirationHandler_;
  }
  if (handler) handler();
}

std::optional<bool> QEMBackgroundTask::completedSuccessfully() const {
  std::lock_guard lock(mutex_);
  return completed_;
}

QEMHeadlessBackgroundTaskScheduler::QEMHeadlessBackgroundTaskScheduler(std::set<std::string> permittedIdentifiers)
    : permitted_(std::move(permittedIdentifiers)) {}

std::shared_ptr<QEMHeadlessBackgroundTaskScheduler> QEMHeadlessBackgroundTaskScheduler::shared() {
  // The app's permitted background-task identifiers.
  static auto* scheduler = new std::shared_ptr<QEMHeadlessBackgroundTaskScheduler>(
      std::make_shared<QEMHeadlessBackgroundTaskScheduler>(std::set<std::string>{"com.zintra.qem.bgtask.refresh"}));
  return *scheduler;
}

bool QEMHeadlessBackgroundTaskScheduler::registerForTaskWithIdentifier(const std::string& identifier,
                                                                       platform::dispatch::QueuePtr queue,
                                                                       LaunchHandler launchHandler) {
  std::lock_guard lock(mutex_);
  if (!permitted_.count(identifier) || registrations_.count(identifier) || !launchHandler) return false;
  registrations_[identifier] = {queue ? std::move(queue) : platform::dispatch::DispatchQueue::global(),
                                std::move(launchHandler)};
  return true;
}

std::optional<Error> QEMHeadlessBackgroundTaskScheduler::submitAppRefreshTaskRequest(const std::string& identifier) {
  std::lock_guard lock(mutex_);
  if (!registrations_.count(identifier)) {
    return Error(kQEMBackgroundTaskErrorDomain, 1,
                 {{kErrorLocalizedDescriptionKey, "No launch handler is registered for " + identifier + "."}});
  }
  // The platform keeps one request per identifier.
  pending_[identifier] = 1;
  return std::nullopt;
}

size_t QEMHeadlessBackgroundTaskScheduler::pendingRequests(const std::string& identifier) const {
  std::lock_guard lock(mutex_);
  auto it = pending_.find(identifier);
  return it == pending_.end() ? 0 : it->second;
}

std::shared_ptr<QEMBackgroundTask> QEMHeadlessBackgroundTaskScheduler::launchPendingTask(const std::string& identifier,
                                                                                        bool appRefresh) {
  Registration registration;
  {
    std::lock_guard lock(mutex_);
    auto pending = pending_.find(identifier);
    auto registered = registrations_.find(identifier);
    if (pending == pending_.end() || pending->second == 0 || registered == registrations_.end()) return nullptr;
    --pending->second;
    registration = registered->second;
  }
  auto task = std::make_shared<QEMBackgroundTask>(identifier, appRefresh);
  registration.queue->async([handler = registration.handler, task] { handler(task); });
  return task;
}

std::shared_ptr<QEMHeadlessBackgroundExecution> QEMHeadlessBackgroundExecution::create(
    platform::dispatch::Duration allowance) {
  return std::shared_ptr<QEMHeadlessBackgroundExecution>(new QEMHeadlessBackgroundExecution(allowance));
}

std::shared_ptr<QEMHeadlessBackgroundExecution> QEMHeadlessBackgroundExecution::shared() {
  static auto* execution = new std::shared_ptr<QEMHeadlessBackgroundExecution>(create());
  return *execution;
}

QEMBackgroundExecution::TaskIdentifier QEMHeadlessBackgroundExecution::beginBackgroundTaskWithName(
    const std::string&, std::function<void()> expirationHandler) {
  auto& clock = platform::dispatch::clock();
  std::lock_guard lock(mutex_);
  if (refuses_) return kInvalidTaskIdentifier;
  const TaskIdentifier identifier = nextIdentifier_++;
  const auto deadline = clock.now() + allowance_;
  std::weak_ptr<QEMHeadlessBackgroundExecution> weak = weak_from_this();
  const auto timer = clock.schedule(deadline, [weak, identifier, handler = std::move(expirationHandler)] {
    auto self = weak.lock();
    if (!self) return;
    {
      std::lock_guard lock(self->mutex_);
      if (!self->windows_.count(identifier)) return;
    }
    if (handler) platform::dispatch::DispatchQueue::main()->async(handler);
  });
  windows_[identifier] = {deadline, timer};
  return identifier;
}

void QEMHeadlessBackgroundExecution::endBackgroundTask(TaskIdentifier identifier) {
  platform::dispatch::TimerId timer = 0;
  {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(identifier);
    if (it == windows_.end()) return;
    timer = it->second.timer;
    windows_.erase(it);
  }
  platform::dispatch::clock().cancel(timer);
}

double QEMHeadlessBackgroundExecution::backgroundTimeRemaining() const {
  const auto now = platform::dispatch::clock().now();
  std::lock_guard lock(mutex_);
  if (windows_.empty()) return std::numeric_limits<double>::max();
  auto latest = now;
  for (const auto& [id, window] : windows_) latest = std::max(latest, window.deadline);
  return std::chrono::duration<double>(latest - now).count();
}

size_t QEMHeadlessBackgroundExecution::openWindows() const {
  std::lock_guard lock(mutex_);
  return windows_.size();
}

void QEMHeadlessBackgroundExecution::setRefusesWindows(bool refuses) {
  std::lock_guard lock(mutex_);
  refuses_ = refuses;
}
