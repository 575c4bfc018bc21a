#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vantrel {

// A unit of work for an OperationQueue, with dependencies, cancellation and
// "executing"/"finished" change notifications that the queue observes.
// A plain Operation runs main() inside start() and is finished when it
// returns; asynchronous subclasses (AsyncOperation) finish later.
class Operation : public std::enable_shared_from_this<Operation> {
 public:
  using Ptr = std::shared_ptr<Operation>;
  enum class ChangePhase { WillChange, DidChange };
  using KeyObserver = std::function<void(const std::string& key, ChangePhase phase)>;

  Operation();
  virtual ~Operation();
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

  virtual void start();
  virtual void main() {}
  virtual void cancel();
  bool isCancelled() const { return cancelled_.load(std::memory_order_acquire); }

  virtual bool isAsynchronous() const { return false; }
  virtual bool isConcurrent() const { return isAsynchronous(); }
  virtual bool isExecuting() const;
  virtual bool isFinished() const;
  // True once every dependency has finished, or when cancelled.
  bool isReady() const;

  // The queue starts this operation only after |op| has finished.
  void addDependency(const Ptr& op);
  std::vector<Ptr> dependencies() const;

  // Key-value change observation: |observer| is told before and after each
  // change of "executing", "finished" or "isCancelled". Runs on the thread
  // that made the change, with no lock of this object held.
  uint64_t addObserver(KeyObserver observer);
  void removeObserver(uint64_t id);

 protected:
  void willChangeValueForKey(const std::string& key);
  void didChangeValueForKey(const std::string& key);

 private:
  void notify(const std::string& key, ChangePhase phase);

  std::atomic<bool> cancelled_{false};
  std::atomic<bool> executing_{false};
  std::atomic<bool> finished_{false};
  mutable std::mutex mutex_;
  std::vector<Ptr> dependencies_;
  std::vector<std::pair<uint64_t, std::shared_ptr<KeyObserver>>> observers_;
  uint64_t nextObserverId_ = 1;
};

// Runs added operations on a concurrent dispatch queue as soon as they are
// ready, and forgets them once they report finished.
class OperationQueue {
 public:
  explicit OperationQueue(std::string label = "com.zintra.Vantrel.OperationQueue");
  ~OperationQueue();
  OperationQueue(const OperationQueue&) = delete;
  OperationQueue& operator=(const OperationQueue&) = delete;

  void addOperation(const Operation::Ptr& op);
  void addOperation(std::function<void()> block);
  size_t operationCount() const;
  // Blocks until every added operation has finished.
  void waitUntilAllOperationsAreFinished();
  void cancelAllOperations();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace vantrel
