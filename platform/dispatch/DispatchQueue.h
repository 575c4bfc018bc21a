#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/dispatch/Clock.h"

namespace platform::dispatch {

// Quality-of-service classes, with the platform's raw values.
enum class QoS : int {
  Unspecified = 0x00,
  Background = 0x09,
  Utility = 0x11,
  Default = 0x15,
  UserInitiated = 0x19,
  UserInteractive = 0x21,
};

enum class QueueKind { Serial, Concurrent };

struct QueueAttributes {
  QueueKind kind = QueueKind::Serial;
  QoS qos = QoS::Unspecified;
  // A queue created inactive runs nothing until activate().
  bool initiallyInactive = false;

  static QueueAttributes serial(QoS q = QoS::Unspecified) { return {QueueKind::Serial, q, false}; }
  static QueueAttributes concurrent(QoS q = QoS::Unspecified) { return {QueueKind::Concurrent, q, false}; }
};

using Block = std::function<void()>;

// A dispatch queue. Serial queues run one block at a time in submission order;
// concurrent queues run blocks in parallel on the shared worker pool. Every
// queue drains into a target: a global queue by default, or the queue given at
// creation. The main queue is drained by the main run loop on the main thread.
class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
 public:
  using Ptr = std::shared_ptr<DispatchQueue>;

  static Ptr create(std::string label, QueueAttributes attr = {}, Ptr target = nullptr);
  static Ptr createSerial(std::string label) { return create(std::move(label)); }
  static Ptr createConcurrent(std::string label, QoS qos = QoS::Unspecified) {
    return create(std::move(label), QueueAttributes::concurrent(qos));
  }
  // The main queue (serial, drained by MainRunLoop).
  static Ptr main();
  // The shared concurrent queue of a quality of service. Unknown raw values
  // fall back to Default.
  static Ptr global(QoS qos = QoS::Default);
  static Ptr globalWithIdentifier(long identifier, unsigned long flags = 0);

  // The innermost queue running the current block, or nullptr on a thread
  // that is not draining any queue.
  static Ptr current();
  // The value stored under |key| on the current queue or, failing that, on
  // the nearest target queue that has one.
  static void* getSpecificCurrent(const void* key);

  virtual ~DispatchQueue();

  const std::string& label() const { return label_; }
  QueueKind kind() const { return kind_; }
  QoS qos() const { return qos_; }
  bool isSerial() const { return kind_ == QueueKind::Serial; }
  bool isMain() const;
  const Ptr& target() const { return target_; }

  void async(Block block);
  // Runs |block| and waits for it; on a serial queue, only after everything
  // submitted before it. Calling sync on the queue one is already running on
  // deadlocks, as it does on the platform: such a call is reported and the
  // block runs inline instead.
  void sync(const Block& block);
  // Runs |block| after |delay| on the process clock.
  void after(Duration delay, Block block);
  // On a concurrent queue, waits for earlier blocks, runs alone, then lets
  // later ones start. On a serial queue it is the same as async.
  void barrierAsync(Block block);

  // True when the calling thread is running a block of this queue, directly
  // or through a queue that targets it.
  bool isCurrent() const;

  void setSpecific(const void* key, void* value);
  void* getSpecific(const void* key) const;

  void suspend();
  void resume();
  void activate() { resume(); }

 protected:
  DispatchQueue(std::string label, QueueKind kind, QoS qos, Ptr target, bool inactive);

 private:
  friend class MainRunLoop;
  friend struct QueueImpl;
  struct Impl;
  std::string label_;
  QueueKind kind_;
  QoS qos_;
  Ptr target_;
  std::unique_ptr<Impl> impl_;
};

using QueuePtr = DispatchQueue::Ptr;

// Whether the calling thread is the process's main thread (the thread that
// loaded the program, or the one marked with MainRunLoop::markMainThread).
bool isMainThread();

}  // namespace platform::dispatch
