#pragma once

// The least of the meeting model and of the REST and impression services
// that the meeting-space service leans on; their own subsystems will
// implement them. API names are theirs.

#include <cstdint>
#include <memory>
#include <string>

#include "app/Async/YOXPromise.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/Entities/MeetingSpace.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"

namespace zintra::rtc::meetings::v1 {
class MeetingSpace;
}

namespace meeting_space_deps {

using FEKMeetingSpace = zintra::rtc::meetings::v1::MeetingSpace;

// Authorises the meetings-API requests of one account.
class BOJLoksetClientDelegate {
 public:
  virtual ~BOJLoksetClientDelegate() = default;
};

// The account's impression service, as its own subsystem declares it.
using ImpressionReporter = ::ImpressionReporter;
using ImpressionService = ::ImpressionService;

// The meeting model's helper for meeting spaces: each call answers a promise
// whose value is a std::shared_ptr<const FEKMeetingSpace>.
class WDFMeetingSpaceHelper {
 public:
  virtual ~WDFMeetingSpaceHelper() = default;
  virtual YOXPromisePtr createMeetingSpaceWithStartAction(int32_t startAction) = 0;
  virtual YOXPromisePtr resolveMeetingSpaceWithMeetingCode(const std::string& meetingCode, bool treatAsAlias,
                                                           int32_t startAction) = 0;
};

// Makes helpers (the meeting model binds it).
class WDFMeetingSpaceHelperFactory {
 public:
  virtual ~WDFMeetingSpaceHelperFactory() = default;
  virtual std::shared_ptr<WDFMeetingSpaceHelper> initWithAuthDelegate(
      std::shared_ptr<BOJLoksetClientDelegate> authDelegate, std::shared_ptr<ImpressionReporter> impressionReporter,
      uint32_t meetingsClientEnvironment, uint32_t rtcSupportEnvironment) = 0;
};

// The app layer's meeting space (the meeting-space entity).
using MeetingSpace = ::MeetingSpace;

}  // namespace meeting_space_deps

SRL_API_DECLARATION(meeting_space_deps::BOJLoksetClientDelegate, "BOJLoksetClientDelegate", SRLScopeTypeAccount,
                    false, false);
SRL_API_DECLARATION(meeting_space_deps::WDFMeetingSpaceHelperFactory, "WDFMeetingSpaceHelperFactory",
                    SRLScopeTypeApplication, false, false);
