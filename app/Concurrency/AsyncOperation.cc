#include "app/Concurrency/AsyncOperation.h"

#include "app/Concurrency/ProgrammingError.h"

namespace vantrel {

namespace {
const char kStateSyncingLabel[] = "com.zintra.Vantrel.AsyncOperation.InternalStateSyncing";
}  // namespace

AsyncOperation::AsyncOperation() : internalExecuting_(false, kStateSyncingLabel), internalFinished_(false, kStateSyncingLabel) {}

void AsyncOperation::start() {
  if (isCancelled()) return;
  if (isFinished()) return;
  setExecuting(true);
  execute();
}

void AsyncOperation::execute() { fatalProgrammingError("Unimplemented."); }

void AsyncOperation::finish() {
  if (finishClaimed_.exchange(true, std::memory_order_acq_rel)) return;
  setExecuting(false);
  setFinished(true);
}

void AsyncOperation::setExecuting(bool executing) {
  willChangeValueForKey("executing");
  internalExecuting_.setValue(executing);
  didChangeValueForKey("executing");
}

void AsyncOperation::setFinished(bool finished) {
  willChangeValueForKey("finished");
  internalFinished_.setValue(finished);
  didChangeValueForKey("finished");
}

SerialAsyncOperation::SerialAsyncOperation(const Operation::Ptr& dependency) : dependency_(dependency) {
  if (dependency_) addDependency(dependency_);
}

}  // namespace vantrel
