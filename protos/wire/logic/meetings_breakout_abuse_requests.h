#pragma once

// What the client puts into the breakout state service's help request and
// the abuse service's requests.

#include <string>
#include <vector>

#include "protos/wire/zintra/rtc/meetings/v1/abuse.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/breakout_service.pb.h"

namespace meetings {

namespace v1 = zintra::rtc::meetings::v1;

// Asks for or withdraws help for one session; the help request carries only
// whether it is active.
v1::ToggleAskForHelpRequest makeToggleAskForHelpRequest(const std::string& meetingSpaceId,
                                                        const std::string& breakoutSessionId, bool active);

// An abuse report as the meeting fills it.
struct AbuseReport {
  v1::ReportAbuseRequest::ReportReason reason = v1::ReportAbuseRequest::REPORT_REASON_UNSPECIFIED;
  v1::ReportAbuseRequest::ReportContext context = v1::ReportAbuseRequest::REPORT_CONTEXT_UNSPECIFIED;
  std::string displayNames;
  std::string description;
  std::vector<std::string> reportedDeviceIds;
  bool includeVideo = false;
  // Empty when no recording was reserved.
  std::string abuseRecordingId;
};

v1::ReportAbuseRequest makeReportAbuseRequest(const std::string& meetingSpaceId, const AbuseReport& report);
v1::ReserveAbuseRecordingRequest makeReserveAbuseRecordingRequest(const std::string& meetingSpaceId);

}  // namespace meetings
