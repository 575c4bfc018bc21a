#include "orvandakit/Common/Dispatcher/Dispatcher.h"

#include <chrono>
#include <mutex>

#include "app/Concurrency/ProgrammingError.h"
#include "app/Dispatch/QEMDispatch.h"
#include "platform/dispatch/DispatchQueue.h"

namespace {

std::mutex gInstalledMutex;
std::shared_ptr<Dispatcher>& installedSlot() {
  static std::shared_ptr<Dispatcher> slot;
  return slot;
}

std::shared_ptr<QEMDispatch> guestDispatch() {
  auto dispatch = QEMDispatch::tuoInstance();
  if (!dispatch) vantrel::fatalProgrammingError("Dispatcher: the meeting guest has no dispatch instance.");
  return dispatch;
}

platform::dispatch::QueuePtr guestMainQueue() {
  auto queue = guestDispatch()->mainQueue();
  if (!queue) vantrel::fatalProgrammingError("Dispatcher: the meeting guest has no main queue.");
  return queue;
}

platform::dispatch::QueuePtr guestBackgroundQueue() {
  auto queue = guestDispatch()->backgroundQueue();
  if (!queue) vantrel::fatalProgrammingError("Dispatcher: the meeting guest has no background queue.");
  return queue;
}

}  // namespace

std::shared_ptr<Dispatcher> Dispatcher::installed() {
  std::lock_guard lock(gInstalledMutex);
  auto& slot = installedSlot();
  if (!slot) slot = std::make_shared<Dispatcher>();
  return slot;
}

void Dispatcher::install(std::shared_ptr<Dispatcher> dispatcher) {
  std::lock_guard lock(gInstalledMutex);
  installedSlot() = std::move(dispatcher);
}

void Dispatcher::asyncOnMain(double seconds, Block block) { installed()->asyncOnMainAfterImpl(seconds, std::move(block)); }
void Dispatcher::asyncOnBackground(Block block) { installed()->asyncOnBackgroundImpl(std::move(block)); }
void Dispatcher::asyncOnMain(Block block) { installed()->asyncOnMainImpl(std::move(block)); }
void Dispatcher::executeOnMain(Block block) { installed()->executeOnMainImpl(std::move(block)); }
void Dispatcher::syncOnMain(const std::function<void()>& block) { installed()->syncOnMainImpl(block); }
void Dispatcher::asyncOnMainNextTurn(Block block) { installed()->asyncOnMainNextTurnImpl(std::move(block)); }

void Dispatcher::asyncOnMainAfterImpl(double seconds, Block block) {
  if (!(seconds > 0)) seconds = 0;  // also catches NaN
  auto delay = std::chrono::duration_cast<platform::dispatch::Duration>(std::chrono::duration<double>(seconds));
  guestMainQueue()->after(delay, std::move(block));
}

void Dispatcher::asyncOnBackgroundImpl(Block block) { guestBackgroundQueue()->async(std::move(block)); }

void Dispatcher::asyncOnMainImpl(Block block) { guestMainQueue()->async(std::move(block)); }

void Dispatcher::executeOnMainImpl(Block block) {
  if (platform::dispatch::isMainThread()) {
    if (block) block();
    return;
  }
  // Through the class operation, so an installed override applies.
  Dispatcher::asyncOnMain(std::move(block));
}

void Dispatcher::syncOnMainImpl(const std::function<void()>& block) {
  if (platform::dispatch::isMainThread()) {
    if (block) block();
    return;
  }
  guestMainQueue()->sync([&block] {
    if (block) block();
  });
}

void Dispatcher::asyncOnMainNextTurnImpl(Block block) { Dispatcher::asyncOnMain(0.0, std::move(block)); }
