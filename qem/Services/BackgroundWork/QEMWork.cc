#include "qem/Services/BackgroundWork/QEMWork.h"

#include "qem/Libraries/Logging/QEMLog.h"

namespace {

std::string describe(const std::any& value) {
  if (!value.has_value()) return "(null)";
  if (const auto* number = std::any_cast<int64_t>(&value)) return std::to_string(*number);
  if (const auto* text = std::any_cast<std::string>(&value)) return *text;
  return "(value)";
}

}  // namespace

// --- QEMWork ---

std::shared_ptr<QEMWork> QEMWork::initWithInfo(int64_t info, std::string identifier, WorkBlock workBlock) {
  return std::shared_ptr<QEMWork>(new QEMWork(info, std::move(identifier), std::move(workBlock)));
}

std::any QEMWork::result() const {
  std::lock_guard lock(mutex_);
  return result_;
}

std::optional<Error> QEMWork::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

bool QEMWork::hasWorkBlock() const {
  std::lock_guard lock(mutex_);
  return static_cast<bool>(workBlock_);
}

void QEMWork::operationStartedWithContext(const std::shared_ptr<QEMWorkContext>& context) {
  WorkBlock block;
  {
    std::lock_guard lock(mutex_);
    block = workBlock_;
  }
  if (block) block(context);
}

void QEMWork::operationCompletedWithResult(const std::any& result) {
  std::lock_guard lock(mutex_);
  result_ = result;
  workBlock_ = nullptr;
}

void QEMWork::operationFailedWithError(const Error& error) {
  std::lock_guard lock(mutex_);
  error_ = error;
  workBlock_ = nullptr;
}

void QEMWork::operationCancelled() {
  std::lock_guard lock(mutex_);
  error_ = Error(kQEMWorkErrorDomain, kQEMWorkErrorCancelled,
                 {{kErrorLocalizedDescriptionKey, std::string("The operation was cancelled!")}});
}

std::shared_ptr<QEMBackgroundFetchWork> QEMBackgroundFetchWork::initWithInfo(int64_t info, std::string identifier,
                                                                            BackgroundFetchWorkBlock block) {
  WorkBlock forward = [block = std::move(block)](const std::shared_ptr<QEMWorkContext>& context) {
    auto fetchContext = std::dynamic_pointer_cast<QEMBackgroundFetchWorkContext>(context);
    if (fetchContext && block) block(fetchContext);
  };
  return std::shared_ptr<QEMBackgroundFetchWork>(
      new QEMBackgroundFetchWork(info, std::move(identifier), std::move(forward)));
}

uint32_t QEMBackgroundFetchWork::fetchResult() const {
  const std::any value = result();
  if (const auto* number = std::any_cast<int64_t>(&value)) return static_cast<uint32_t>(*number);
  if (const auto* number = std::any_cast<int>(&value)) return static_cast<uint32_t>(*number);
  if (const auto* number = std::any_cast<uint32_t>(&value)) return *number;
  return 0;
}

int64_t QEMCombinedBackgroundFetchResult(const std::vector<std::shared_ptr<QEMBackgroundFetchWork>>& works) {
  if (works.empty()) return QEMBackgroundFetchResultNoData;
  bool allFailed = true;
  for (const auto& work : works) {
    const uint32_t result = work ? work->fetchResult() : 0;
    if (result == QEMBackgroundFetchResultNewData) return QEMBackgroundFetchResultNewData;
    if (result != QEMBackgroundFetchResultFailed) allFailed = false;
  }
  return allFailed ? QEMBackgroundFetchResultFailed : QEMBackgroundFetchResultNoData;
}

// --- QEMWorkOperation ---

namespace {
// The operation queue observes these keys.
const char* keyForState(int64_t state) {
  switch (state) {
    case QEMWorkOperation::StateExecuting: return "executing";
    case QEMWorkOperation::StateFinished: return "finished";
    default: return "isPending";
  }
}
}  // namespace

std::shared_ptr<QEMWorkOperation> QEMWorkOperation::initWithWork(const std::shared_ptr<QEMWork>& work) {
  return std::shared_ptr<QEMWorkOperation>(new QEMWorkOperation(work));
}

QEMWorkOperation::QEMWorkOperation(const std::shared_ptr<QEMWork>& work)
    : name_(work ? work->identifier() : std::string()), operationDelegate_(work) {}

void QEMWorkOperation::setStateLocked(State state) {
  const int64_t previous = state_.load();
  if (previous == state) return;
  willChangeValueForKey(keyForState(state));
  willChangeValueForKey(keyForState(previous));
  state_.store(state);
  didChangeValueForKey(keyForState(previous));
  didChangeValueForKey(keyForState(state));
}

void QEMWorkOperation::start() {
  {
    std::lock_guard lock(stateLock_);
    QEM_LOG(EUKLogLevelInfo, (LogMessage{LogValue(name_), " started."}));
    setStateLocked(StateExecuting);
  }
  auto self = std::static_pointer_cast<QEMWorkOperation>(shared_from_this());
  if (auto delegate = operationDelegate_.lock()) delegate->operationStartedWithContext(self);
  runCancellationBlockIfNecessary();
  returnedFromStart_.store(true);
}

void QEMWorkOperation::completeWithResult(std::any result) {
  std::lock_guard lock(stateLock_);
  if (state_.load() == StateFinished) {
    QEM_LOG(EUKLogLevelInfo,
            (LogMessage{LogValue(name_), " already finished, ignoring new result: ", LogValue(describe(result)), "."}));
    return;
  }
  QEM_LOG(EUKLogLevelInfo, (LogMessage{LogValue(name_), " completed with result: ", LogValue(describe(result)), "."}));
  if (auto delegate = operationDelegate_.lock()) delegate->operationCompletedWithResult(result);
  setStateLocked(StateFinished);
}

void QEMWorkOperation::failWithError(const Error& error) {
  std::lock_guard lock(stateLock_);
  if (state_.load() == StateFinished) {
    QEM_LOG(EUKLogLevelInfo,
            (LogMessage{LogValue(name_), " already finished, ignoring new failure: ", LogValue(error.description()), "."}));
    return;
  }
  QEM_LOG(EUKLogLevelInfo, (LogMessage{LogValue(name_), " failed with error: ", LogValue(error.description()), "."}));
  if (auto delegate = operationDelegate_.lock()) delegate->operationFailedWithError(error);
  setStateLocked(StateFinished);
}

void QEMWorkOperation::cancel() {
  vantrel::Operation::cancel();
  QEM_LOG(EUKLogLevelInfo, (LogMessage{LogValue(name_), " canceled."}));
  if (auto delegate = operationDelegate_.lock()) delegate->operationCancelled();
  runCancellationBlockIfNecessary();
}

std::function<void()> QEMWorkOperation::cancellationBlock() const {
  std::lock_guard lock(stateLock_);
  return cancellationBlock_;
}

void QEMWorkOperation::setCancellationBlock(std::function<void()> block) {
  {
    std::lock_guard lock(stateLock_);
    cancellationBlock_ = std::move(block);
  }
  runCancellationBlockIfNecessary();
}

void QEMWorkOperation::runCancellationBlockIfNecessary() {
  std::function<void()> block;
  {
    std::lock_guard lock(stateLock_);
    if (!isCancelled() || state_.load() == StateFinished || !cancellationBlock_ || cancellationBlockRun_) return;
    cancellationBlockRun_ = true;
    block = cancellationBlock_;
    QEM_LOG(EUKLogLevelInfo, (LogMessage{LogValue(name_), " running cancellation block."}));
  }
  block();
}
