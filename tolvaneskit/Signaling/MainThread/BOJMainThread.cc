#include "tolvaneskit/Signaling/MainThread/BOJMainThread.h"

#include <rtc_base/logging.h>
#include <rtc_base/null_socket_server.h>
#include <rtc_base/thread.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/dispatch/DispatchQueue.h"
#include "tolvaneskit/Signaling/MainThread/BOJOperation.h"

namespace {

// Far beyond any real delay; keeps "infinite" delays from overflowing the
// dispatch clock.
constexpr int64_t kBOJMainThreadLongestDelayUs = int64_t{365} * 24 * 3600 * 1'000'000;

class BOJMainThreadWrapper final : public rtc::Thread {
 public:
  BOJMainThreadWrapper() : rtc::Thread(std::make_unique<rtc::NullSocketServer>(), /*do_init=*/false) { DoInit(); }

  ~BOJMainThreadWrapper() override {
    Stop();
    DoDestroy();
  }

  void PostTask(absl::AnyInvocable<void() &&> task) override {
    auto operation = std::make_shared<BOJOperation>(std::move(task));
    platform::dispatch::DispatchQueue::main()->async([operation] { operation->run(); });
  }

  void PostDelayedTask(absl::AnyInvocable<void() &&> task, webrtc::TimeDelta delay) override {
    PostAfter(std::move(task), delay);
  }

  void PostDelayedHighPrecisionTask(absl::AnyInvocable<void() &&> task, webrtc::TimeDelta delay) override {
    PostAfter(std::move(task), delay);
  }

  // The wrapper lives for the whole process: a holder that "deletes" its
  // task queue must not destroy it.
  void Delete() override {}

  void BlockingCall(rtc::FunctionView<void()> functor) override {
    if (platform::dispatch::isMainThread()) {
      functor();
      return;
    }
    platform::dispatch::DispatchQueue::main()->sync([&functor] { functor(); });
  }

 private:
  void PostAfter(absl::AnyInvocable<void() &&> task, webrtc::TimeDelta delay) {
    const int64_t us = delay.IsPlusInfinity() ? kBOJMainThreadLongestDelayUs
                                              : std::clamp<int64_t>(delay.IsMinusInfinity() ? 0 : delay.us(), 0,
                                                                    kBOJMainThreadLongestDelayUs);
    auto operation = std::make_shared<BOJOperation>(std::move(task));
    platform::dispatch::DispatchQueue::main()->after(std::chrono::microseconds(us),
                                                     [operation] { operation->run(); });
  }
};

}  // namespace

rtc::Thread* BOJMainThread() {
  static BOJMainThreadWrapper* wrapper = new BOJMainThreadWrapper();
  return wrapper;
}

void BOJInstallMainThread() {
  static std::once_flag once;
  std::call_once(once, [] {
    rtc::ThreadManager::Instance()->SetCurrentThread(BOJMainThread());
    rtc::LogMessage::LogToDebug(rtc::LS_INFO);
  });
}
