#pragma once

// Fakes shared by the join tests: a calling service that records calls and a
// call-context service whose contexts the test announces.

#include <memory>
#include <string>
#include <vector>

#include "app/Async/YOXPromise.h"
#include "orvandakit/Services/CallContextService/CallContextEvents.h"
#include "orvandakit/Services/CallContextService/testing/CallContextFakes.h"
#include "orvandakit/Services/InCall/InCallTestSupport.h"
#include "qem/Services/Calling/Entities/QEMCallingService.h"

namespace join_testing {

class FakeCallingService : public QEMCallingService, public PSObject {
 public:
  YOXPromisePtr placeCall(std::shared_ptr<const QEMCallingResolveInfo> resolveInfo,
                          std::shared_ptr<const QEMCallingOptions> options) override {
    placed.emplace_back(std::move(resolveInfo), std::move(options));
    return promise;
  }
  YOXPromisePtr placeCall(std::shared_ptr<const QEMCallingResolveInfo> resolveInfo,
                          std::shared_ptr<const QEMCallingOptions> options, const std::string&) override {
    return placeCall(std::move(resolveInfo), std::move(options));
  }
  void leaveOngoingCall() override { ++leaveOngoingCalls; }
  bool isCallOngoing() const override { return ongoing; }
  bool isCapableOfDirectQemCalling() const override { return false; }
  bool isOutgoingRingingSupported() const override { return false; }
  bool isOutgoingRingingDisabled() const override { return false; }
  std::string upgradeURL() const override { return ""; }
  void updateCallingCapabilitiesSharedSettings() override {}
  void removeCallingCapabilitiesSharedSettings() override {}

  std::vector<std::pair<std::shared_ptr<const QEMCallingResolveInfo>, std::shared_ptr<const QEMCallingOptions>>>
      placed;
  YOXPromisePtr promise = YOXPromise::create();
  bool ongoing = false;
  int leaveOngoingCalls = 0;
};

// Contexts are announced by the test; device creation waits for the test.
class FakeContexts : public call_context_testing::FakeCallContextService {
 public:
  explicit FakeContexts(EUKAccountIDRef accountID)
      : FakeCallContextService(accountID, [](const ConferenceIdentifier& identifier) {
          return in_call_test::makeCallID(identifier);
        }) {}

  void createMeetingDevice(const TUOCallIDRef& callID, std::function<void()> completion) override {
    deviceRequests.push_back(callID);
    pendingDeviceCompletions.push_back(std::move(completion));
  }

  std::shared_ptr<call_context_testing::FakeCallContext> announce() {
    auto context = std::static_pointer_cast<call_context_testing::FakeCallContext>(
        makeCallContext(in_call_test::meetingCodeIdentifier("abc-defg-hij")));
    callContextCreatedEvent().publish(context);
    return context;
  }

  std::vector<TUOCallIDRef> deviceRequests;
  std::vector<std::function<void()>> pendingDeviceCompletions;
};

inline std::shared_ptr<const CallLeftEvent> leftEvent(uint64_t reason, bool wasJoined) {
  return std::make_shared<const CallLeftEvent>(std::make_shared<const CallLeftInfo>(
      in_call_test::meetingCodeIdentifier("abc-defg-hij"), reason, wasJoined, std::nullopt, false, 0.0, 1));
}

}  // namespace join_testing
