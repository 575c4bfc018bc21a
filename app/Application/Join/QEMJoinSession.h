#pragma once

// One join of the program, from the link's meeting code to the exit code:
// places the call through the account's calling service, prints each status
// of the call, leaves when asked (a signal, --leave-after) and waits at most
// 5 s for the call to be left, then ends the program.
// Exit codes: 0 after a leave that was asked for (joined or not), 1 when the
// join failed (refused, denied, an error) or the call ended before it joined.
// Threading: main queue.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/PubSub/PSObject.h"
#include "orvandakit/Services/CallContextService/CallContextService.h"
#include "qem/Services/Calling/Entities/QEMCallingService.h"

class QEMJoinSession : public PSObject {
 public:
  using Duration = std::chrono::milliseconds;
  static constexpr Duration kLeaveWait = std::chrono::seconds(5);
  static constexpr int kExitLeft = 0;
  static constexpr int kExitJoinFailed = 1;

  struct Environment {
    // Writes one line for the user.
    std::function<void(const std::string&)> print;
    // Ends the program with |exitCode|; called once.
    std::function<void(int exitCode)> finish;
    // The publisher of the call's CallStatusChangedEvent (its CallState); may
    // answer null.
    std::function<std::shared_ptr<PSPublisher>(const CallContextRef&)> statusPublisher;
    // Told each status after it was printed; may be empty.
    std::function<void(CallContextStatus)> statusChanged;
  };

  static std::shared_ptr<QEMJoinSession> make(Environment environment, std::shared_ptr<QEMCallingService> calling,
                                              std::shared_ptr<CallContextService> contexts,
                                              std::optional<Duration> leaveAfter);

  // Places the call (a meeting-code join from a link) and starts the
  // leave-after timer; later calls do nothing.
  void start(const std::string& meetingCode);
  bool started() const { return started_; }
  // The user asked to leave: leaves the call, ends when it is left or after
  // kLeaveWait. A second request ends at once.
  void requestLeave();

  std::optional<int> exitCode() const { return exitCode_; }
  // The call being tracked; none once the session ended.
  const CallContextRef& callContext() const { return callContext_; }

 private:
  QEMJoinSession(Environment environment, std::shared_ptr<QEMCallingService> calling,
                 std::shared_ptr<CallContextService> contexts, std::optional<Duration> leaveAfter);

  void track(const CallContextRef& callContext);
  void onCallLeft(const class CallLeftEvent& event);
  void end(int exitCode);

  Environment environment_;
  const std::shared_ptr<QEMCallingService> calling_;
  const std::shared_ptr<CallContextService> contexts_;
  const std::optional<Duration> leaveAfter_;
  std::weak_ptr<QEMJoinSession> weakSelf_;
  CallContextRef callContext_;
  bool started_ = false;
  bool leaveRequested_ = false;
  std::optional<int> exitCode_;
};
