#include "platform/app/Application.h"

#include <atomic>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "platform/app/ApplicationNotifications.h"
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
// the run loop, whichever thread the signal hit. Installed once for the
// process and kept: a stop asked for before the loop runs is kept by the loop.
int gSignalPipe[2] = {-1, -1};

void onTerminationSignal(int) {
  char byte = 1;
  [[maybe_unused]] auto n = write(gSignalPipe[1], &byte, 1);
}

bool installTerminationSignalsOnce() {
  if (pipe2(gSignalPipe, O_CLOEXEC) != 0) return false;
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::thread([] {
    char byte;
    while (read(gSignalPipe[0], &byte, 1) == 1) {
      if (byte == 1) terminate();
    }
  }).detach();
  return true;
}

}  // namespace

void installTerminationSignalHandlers() {
  static const bool installed = installTerminationSignalsOnce();
  (void)installed;
}


namespace {

// The running application's lifecycle; main thread only.
struct Lifecycle {
  std::shared_ptr<Application> application;
  bool inBackground = false;
};
Lifecycle gLifecycle;

void post(const char* name) {
  storage::NotificationCenter::defaultCenter().post(name, gLifecycle.application);
}

void moveToBackground() {
  auto application = gLifecycle.application;
  if (!application || gLifecycle.inBackground) return;
  gLifecycle.inBackground = true;
  if (auto* delegate = application->delegate()) delegate->applicationWillResignActive(*application);
  post(kApplicationWillResignActiveNotification);
  if (auto* delegate = application->delegate()) delegate->applicationDidEnterBackground(*application);
  post(kApplicationDidEnterBackgroundNotification);
}

void moveToForeground() {
  auto application = gLifecycle.application;
  if (!application || !gLifecycle.inBackground) return;
  gLifecycle.inBackground = false;
  if (auto* delegate = application->delegate()) delegate->applicationWillEnterForeground(*application);
  post(kApplicationWillEnterForegroundNotification);
  if (auto* delegate = application->delegate()) delegate->applicationDidBecomeActive(*application);
  post(kApplicationDidBecomeActiveNotification);
}

}  // namespace

void enterBackground() { dispatch::DispatchQueue::main()->async([] { moveToBackground(); }); }
void enterForeground() { dispatch::DispatchQueue::main()->async([] { moveToForeground(); }); }

int ApplicationMain(int argc, char** argv, const ApplicationFactory& makeApplication,
                    const DelegateFactory& makeDelegate) {
  (void)argc;
  (void)argv;
  dispatch::MainRunLoop::markMainThread();
  installTerminationSignalHandlers();

  auto application = makeApplication();
  gShared.store(application.get());
  application->setDelegate(makeDelegate());
  gLifecycle = Lifecycle{application, false};

  Dictionary launchOptions;
  if (auto* delegate = application->delegate()) {
    delegate->willFinishLaunchingWithOptions(*application, launchOptions);
    delegate->didFinishLaunchingWithOptions(*application, launchOptions);
  }
  post(kApplicationDidFinishLaunchingNotification);
  if (auto* delegate = application->delegate()) delegate->applicationDidBecomeActive(*application);
  post(kApplicationDidBecomeActiveNotification);

  dispatch::MainRunLoop::run();

  moveToBackground();
  if (auto* delegate = application->delegate()) delegate->applicationWillTerminate(*application);
  post(kApplicationWillTerminateNotification);
  dispatch::MainRunLoop::runUntilIdle();
  gLifecycle = Lifecycle{};
  gShared.store(nullptr);
  return 0;
}

}  // namespace platform::app
