#include "platform/app/Application.h"

#include <atomic>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"

namespace platform::app {
namespace {
std::atomic<Application*> gShared{nullptr};
}  // namespace

Application* Application::shared() { return gShared.load(); }

void Application::sendEvent(const Event& event) { platformEvents_.push_back(event); }

void Application::openURL(const URL& url, const Dictionary& options, std::function<void(bool)> completion) {
  // No other program handles URLs on the headless platform: record it and
  // report that nothing opened it.
  platformOpenedURLs_.emplace_back(url, options);
  if (completion) {
    dispatch::DispatchQueue::main()->async([completion = std::move(completion)] { completion(false); });
  }
}

void terminate() { dispatch::MainRunLoop::stop(); }

namespace {

// Turns SIGINT and SIGTERM into a clean stop of the main run loop. The
// handler only writes to a pipe (async-signal-safe); a watcher thread stops
// the run loop, whichever thread the signal hit.
int gSignalPipe[2] = {-1, -1};

void onTerminationSignal(int) {
  char byte = 1;
  [[maybe_unused]] auto n = write(gSignalPipe[1], &byte, 1);
}

class TerminationSignals {
 public:
  TerminationSignals() {
    if (pipe2(gSignalPipe, O_CLOEXEC) != 0) return;
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInt_);
    sigaction(SIGTERM, &action, &previousTerm_);
    thread_ = std::thread([] {
      char byte;
      if (read(gSignalPipe[0], &byte, 1) == 1 && byte == 1) terminate();
    });
  }
  ~TerminationSignals() {
    if (!thread_.joinable()) return;
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
    char byte = 0;  // wakes the watcher when no signal came
    [[maybe_unused]] auto n = write(gSignalPipe[1], &byte, 1);
    thread_.join();
    close(gSignalPipe[0]);
    close(gSignalPipe[1]);
  }

 private:
  struct sigaction previousInt_ {};
  struct sigaction previousTerm_ {};
  std::thread thread_;
};

}  // namespace

int ApplicationMain(int argc, char** argv, const ApplicationFactory& makeApplication,
                    const DelegateFactory& makeDelegate) {
  dispatch::MainRunLoop::markMainThread();
  TerminationSignals signals;

  auto application = makeApplication();
  gShared.store(application.get());
  application->setDelegate(makeDelegate());
  auto* delegate = application->delegate();

  Dictionary launchOptions;
  if (delegate) {
    delegate->willFinishLaunchingWithOptions(*application, launchOptions);
    delegate->didFinishLaunchingWithOptions(*application, launchOptions);
    delegate->applicationDidBecomeActive(*application);
  }
  dispatch::MainRunLoop::run();
  if (delegate) {
    delegate->applicationWillResignActive(*application);
    delegate->applicationDidEnterBackground(*application);
    delegate->applicationWillTerminate(*application);
  }
  dispatch::MainRunLoop::runUntilIdle();
  gShared.store(nullptr);
  return 0;
}

}  // namespace platform::app
