#pragma once

// The call-scoped and application services the ongoing-call monitor and the
// meeting-identity checks reach for one call. The registry form looks them up
// with the call's tags; tests give their own.

#include <memory>

#include "orvandakit/Services/CallContextService/CallContext.h"
#include "orvandakit/Services/InCall/CallState.h"
#include "orvandakit/Services/MeetingSpaceMonitor/MeetingSpaceMonitor.h"
#include "orvandakit/UI/OngoingCallMonitor/Neighbours.h"

class ImpressionReporter;

class OngoingCallServices {
 public:
  virtual ~OngoingCallServices() = default;
  // Each may be null when nothing is bound.
  virtual std::shared_ptr<CallState> callState(const CallContext& callContext) = 0;
  virtual std::shared_ptr<MeetingSpaceMonitor> meetingSpaceMonitor(const CallContext& callContext) = 0;
  virtual std::shared_ptr<ongoing_call_deps::CallTitleDataSource> callTitleDataSource(
      const CallContext& callContext) = 0;
  virtual std::shared_ptr<ImpressionReporter> impressionReporter(const CallContext& callContext) = 0;
  virtual std::shared_ptr<ongoing_call_deps::LinkParser> linkParser() = 0;
};

// Looks each service up in the shared registry, optionally.
std::shared_ptr<OngoingCallServices> OngoingCallRegistryServices();

// The generated lookups of this bundle: the call's title source (account id
// and call id) and the application's most-recent-call service; none when
// nothing is bound.
std::shared_ptr<ongoing_call_deps::CallTitleDataSource> SRLRegistryResolveCallTitleDataSource(
    const EUKAccountIDRef& accountID, const TUOCallIDRef& callID);
std::shared_ptr<ongoing_call_deps::TUOMostRecentCallInfoService> SRLRegistryResolveMostRecentCallInfoService();
