#include "protos/wire/logic/meetings_breakout_abuse_requests.h"

namespace meetings {

v1::ToggleAskForHelpRequest makeToggleAskForHelpRequest(const std::string& meetingSpaceId,
                                                        const std::string& breakoutSessionId, bool active) {
  v1::ToggleAskForHelpRequest request;
  request.set_meeting_space_id(meetingSpaceId);
  request.set_breakout_session_id(breakoutSessionId);
  request.mutable_help_request()->set_active(active);
  return request;
}

v1::ReportAbuseRequest makeReportAbuseRequest(const std::string& meetingSpaceId, const AbuseReport& report) {
  v1::ReportAbuseRequest request;
  request.set_meeting_space_id(meetingSpaceId);
  request.set_report_reason(report.reason);
  request.set_report_context(report.context);
  request.set_user_display_names_input(report.displayNames);
  request.set_user_description(report.description);
  for (const std::string& id : report.reportedDeviceIds) request.add_reported_device_ids(id);
  request.set_include_recording(report.includeVideo);
  request.set_abuse_recording_id(report.abuseRecordingId);
  return request;
}

v1::ReserveAbuseRecordingRequest makeReserveAbuseRecordingRequest(const std::string& meetingSpaceId) {
  v1::ReserveAbuseRecordingRequest request;
  request.set_meeting_space_id(meetingSpaceId);
  return request;
}

}  // namespace meetings
