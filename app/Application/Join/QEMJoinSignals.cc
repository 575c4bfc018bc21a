#include "app/Application/Join/QEMJoinSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "platform/dispatch/DispatchQueue.h"

namespace {

int gPipe[2] = {-1, -1};
std::atomic<int> gSignals{0};
std::atomic<int> gImmediateExitCode{0};

void onSignal(int) {
  // Only async-signal-safe calls here.
  if (gSignals.fetch_add(1) >= 1) _exit(gImmediateExitCode.load());
  char byte = 1;
  [[maybe_unused]] auto n = write(gPipe[1], &byte, 1);
}

}  // namespace

void QEMInstallJoinSignalHandlers(std::function<void()> requestLeave, int immediateExitCode) {
  static bool installed = false;
  if (installed) return;
  installed = true;
  gImmediateExitCode.store(immediateExitCode);
  if (pipe2(gPipe, O_CLOEXEC) != 0) return;
  std::thread([requestLeave = std::move(requestLeave)] {
    char byte;
    while (read(gPipe[0], &byte, 1) == 1) {
      platform::dispatch::DispatchQueue::main()->async(requestLeave);
    }
  }).detach();
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}
