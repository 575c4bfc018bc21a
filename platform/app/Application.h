#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/app/ApplicationDelegate.h"

namespace platform::app {

// An object in the responder chain.
class Responder {
 public:
  virtual ~Responder() = default;
  virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }
};

// The application object of the platform. The program's subclass is made by
// ApplicationMain; the base class records what reaches the platform so tests
// (and the headless run) can see it.
class Application : public Responder {
 public:
  ~Application() override = default;

  // The running application, or nullptr outside ApplicationMain.
  static Application* shared();

  virtual void sendEvent(const Event& event);
  virtual void openURL(const URL& url, const Dictionary& options, std::function<void(bool)> completion);

  ApplicationDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(std::shared_ptr<ApplicationDelegate> d) { delegate_ = std::move(d); }

  // What the platform itself received (the headless platform opens nothing).
  const std::vector<Event>& platformEvents() const { return platformEvents_; }
  const std::vector<std::pair<URL, Dictionary>>& platformOpenedURLs() const { return platformOpenedURLs_; }

 private:
  std::shared_ptr<ApplicationDelegate> delegate_;
  std::vector<Event> platformEvents_;
  std::vector<std::pair<URL, Dictionary>> platformOpenedURLs_;
};

using ApplicationFactory = std::function<std::shared_ptr<Application>()>;
using DelegateFactory = std::function<std::shared_ptr<ApplicationDelegate>()>;

// Runs the application: makes the application object and its delegate, sends
// the launch calls, runs the main run loop until terminate() (or SIGINT or
// SIGTERM), then sends the resign, background and terminate calls. Each
// lifecycle call is followed by its notification (ApplicationNotifications.h)
// on the default centre. Returns the process exit code.
int ApplicationMain(int argc, char** argv, const ApplicationFactory& makeApplication,
                    const DelegateFactory& makeDelegate);

// Ends ApplicationMain's run loop from any thread.
void terminate();

// Makes SIGINT and SIGTERM end ApplicationMain's run loop (at once, or as
// soon as it runs when the signal comes during start-up). ApplicationMain
// installs them itself; a program calls this first thing to cover its own
// start-up. Once per process; later calls do nothing.
void installTerminationSignalHandlers();

// Move the running application between foreground and background, as the
// desktop session does when the window is minimised or restored; from any
// thread, handled on the main queue. Asking for the state the application is
// already in does nothing.
void enterBackground();
void enterForeground();

}  // namespace platform::app
