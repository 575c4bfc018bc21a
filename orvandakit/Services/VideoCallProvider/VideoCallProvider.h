#pragma once

// Where every way of entering a meeting comes together: decides which screen
// the user sees next (the ongoing call's, a forced upgrade's, the pre-join
// screen, the in-call screen, or a question whether to leave the ongoing
// call) and hands it out as a promise. Account scope. Main thread only.

#include <any>
#include <chrono>
#include <optional>

#include "app/Async/Promise.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/Services/CallContextService/CallContext.h"
#include "orvandakit/VoskKitShim/Entities/ConferenceIdentifier.h"
#include "platform/ui/ViewController.h"

class VideoCallProvider {
 public:
  using ScreenPromise = Promise<platform::ui::ViewController::Ptr>;
  using StartDate = std::optional<std::chrono::system_clock::time_point>;

  virtual ~VideoCallProvider() = default;

  // Needs |identifier| or |callContext| (the context's own identifier is used
  // when |identifier| is absent). |performanceMonitoringContext| (may be
  // empty) goes unchanged to the call's latency-mark reporter; |startDate| is
  // when the wish to join arose. |canSkipGreenroom| matters only for a
  // breakout room. The promise is already settled unless the user is asked.
  virtual ScreenPromise joinVideoConference(const std::optional<ConferenceIdentifier>& identifier,
                                            const CallContextRef& callContext, std::any performanceMonitoringContext,
                                            bool canSkipGreenroom, StartDate startDate) = 0;
  // The pre-join screen of a new call context for |identifier|, without any
  // ongoing-call, upgrade or breakout check and without joining the green
  // room.
  virtual ScreenPromise greenRoomViewController(const ConferenceIdentifier& identifier) = 0;

  ScreenPromise joinVideoConference(const std::optional<ConferenceIdentifier>& identifier,
                                    std::any performanceMonitoringContext, bool canSkipGreenroom,
                                    StartDate startDate) {
    return joinVideoConference(identifier, nullptr, std::move(performanceMonitoringContext), canSkipGreenroom,
                               startDate);
  }
  ScreenPromise joinVideoConference(const CallContextRef& callContext) {
    return joinVideoConference(std::nullopt, callContext, std::any(), true, std::nullopt);
  }
};

SRL_API(VideoCallProvider, SRLScopeTypeAccount);
