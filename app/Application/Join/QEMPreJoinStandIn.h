#pragma once

// Stands in for the pre-join screen's "Join" until that screen exists: when a
// call reaches its pre-join stage (joined hidden or in the lobby, or a guest
// call ready to join fully) it joins it as the button would. A guest first
// stores its name and has its meeting device created; then the call is
// joined and its in-call screen announced to the ongoing-call monitor.
// Threading: main queue.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "orvandakit/Services/CallContextService/CallContextService.h"
#include "orvandakit/UI/OngoingCallMonitor/OngoingCallMonitor.h"

class QEMPreJoinStandIn : public PSObject {
 public:
  struct Guest {
    std::string name;
    // Stores the name the guest entered (the account's display-name store).
    std::function<void(const std::string&)> storeDisplayName;
  };

  // |guest| is empty for a signed-in account.
  static std::shared_ptr<QEMPreJoinStandIn> make(std::shared_ptr<CallContextService> contexts,
                                                 std::shared_ptr<OngoingCallMonitor> monitor,
                                                 std::optional<Guest> guest);

 private:
  QEMPreJoinStandIn(std::shared_ptr<CallContextService> contexts, std::shared_ptr<OngoingCallMonitor> monitor,
                    std::optional<Guest> guest);

  void watch(const CallContextRef& callContext);
  void preJoinStageReached(const CallContextRef& callContext);
  void join(const CallContextRef& callContext);

  const std::shared_ptr<CallContextService> contexts_;
  const std::shared_ptr<OngoingCallMonitor> monitor_;
  const std::optional<Guest> guest_;
  std::weak_ptr<QEMPreJoinStandIn> weakSelf_;
  // Calls already joined by this stand-in (the stage events may repeat).
  std::vector<std::weak_ptr<CallContext>> handled_;
  // The headless in-call screen of each joined call, kept until the call is
  // left: the ongoing-call monitor holds screens weakly (in the app the
  // navigation holds them), and a screen gone before the call joins keeps
  // the call from becoming the ongoing one.
  std::vector<std::pair<std::weak_ptr<CallContext>, std::shared_ptr<VideoCallViewController>>> screens_;
};
