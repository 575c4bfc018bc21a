#include "orvandakit/UI/OngoingCallMonitor/OngoingCallServices.h"

#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/MeetingSpaceMonitor/Neighbours.h"

namespace {

class RegistryServices final : public OngoingCallServices {
 public:
  std::shared_ptr<CallState> callState(const CallContext& callContext) override {
    return SRLOptionalService<CallState>(callContext.accountID(), callContext.callID());
  }
  std::shared_ptr<MeetingSpaceMonitor> meetingSpaceMonitor(const CallContext& callContext) override {
    return SRLOptionalService<MeetingSpaceMonitor>(callContext.accountID(), callContext.callID());
  }
  std::shared_ptr<ongoing_call_deps::CallTitleDataSource> callTitleDataSource(const CallContext& callContext) override {
    return SRLRegistryResolveCallTitleDataSource(callContext.accountID(), callContext.callID());
  }
  std::shared_ptr<ImpressionReporter> impressionReporter(const CallContext& callContext) override {
    auto provider = SRLOptionalService<meeting_space_monitor_deps::InCallImpressionReporterProvider>(
        callContext.accountID(), callContext.callID());
    return provider ? provider->impressionReporter() : nullptr;
  }
  std::shared_ptr<ongoing_call_deps::LinkParser> linkParser() override {
    return SRLOptionalService<ongoing_call_deps::LinkParser>();
  }
};

}  // namespace

std::shared_ptr<OngoingCallServices> OngoingCallRegistryServices() { return std::make_shared<RegistryServices>(); }

std::shared_ptr<ongoing_call_deps::CallTitleDataSource> SRLRegistryResolveCallTitleDataSource(
    const EUKAccountIDRef& accountID, const TUOCallIDRef& callID) {
  if (!accountID || !callID) return nullptr;
  return SRLOptionalService<ongoing_call_deps::CallTitleDataSource>(accountID, callID);
}

std::shared_ptr<ongoing_call_deps::TUOMostRecentCallInfoService> SRLRegistryResolveMostRecentCallInfoService() {
  return SRLOptionalService<ongoing_call_deps::TUOMostRecentCallInfoService>();
}
