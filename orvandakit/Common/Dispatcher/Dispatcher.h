#pragma once

#include <functional>
#include <memory>

// Runs closures on the meeting guest's main or background queue (the guest
// queues of QEMDispatch, looked up at every submission, never cached).
//
// The operations are class operations. Like overridable class methods, they
// forward to the installed Dispatcher object; a test or a special build can
// install a subclass that overrides the virtual hooks, and the composite
// operations (executeOnMain, asyncOnMainNextTurn) go through the hooks, so an
// override applies to them too.
class Dispatcher {
 public:
  using Block = std::function<void()>;

  Dispatcher() = default;
  virtual ~Dispatcher() = default;

  // Schedules |block| on the guest main queue at now + |seconds| (monotonic).
  static void asyncOnMain(double seconds, Block block);
  static void asyncOnBackground(Block block);
  static void asyncOnMain(Block block);
  // On the main thread: runs |block| before returning. Elsewhere: asyncOnMain.
  static void executeOnMain(Block block);
  // On the main thread: runs |block| at once. Elsewhere: runs it on the guest
  // main queue and returns after it ran. |block| is not kept after the call.
  // Must not be called while holding a lock the main thread may wait for.
  static void syncOnMain(const std::function<void()>& block);
  // asyncOnMain after 0 seconds: always a later turn of the main queue.
  static void asyncOnMainNextTurn(Block block);

  // The object the class operations forward to; a plain Dispatcher unless
  // another was installed. Installing nullptr restores the plain one.
  static std::shared_ptr<Dispatcher> installed();
  static void install(std::shared_ptr<Dispatcher> dispatcher);

 protected:
  virtual void asyncOnMainAfterImpl(double seconds, Block block);
  virtual void asyncOnBackgroundImpl(Block block);
  virtual void asyncOnMainImpl(Block block);
  virtual void executeOnMainImpl(Block block);
  virtual void syncOnMainImpl(const std::function<void()>& block);
  virtual void asyncOnMainNextTurnImpl(Block block);
};
