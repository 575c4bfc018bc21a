#include "voskkit/Usage/WDFAbuseReport.h"

#include "app/Logging/EUKLog.h"
#include "app/Logging/EUKSafeParameter.h"
#include "protos/wire/call_log.pb.h"
#include "protos/wire/chat/frontend/tolvanes/log_data.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/abuse.pb.h"
#include "tolvaneskit/Call/BOJTolvaneCalling.h"
#include "voskkit/Meeting/WDFImpressionReporter.h"
#include "voskkit/Signaling/WDFGRPCRequestSender.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;

constexpr char kWDFAbuseReportPath[] = "/zintra.rtc.meetings.v1.MeetingAbuseService/ReportAbuse";
constexpr char kWDFAbuseReserveRecordingPath[] = "/zintra.rtc.meetings.v1.MeetingAbuseService/ReserveAbuseRecording";

std::shared_ptr<EUKSafeStringParameter> WDFAbuseUserData(const std::string& value) {
  return EUKSafeStringParameter::parameterWithString(value, EUKSafeParameterTypeServerKnownUserData);
}

// One unary call, like the original's: no retries.
WDFGRPCRequestOptions WDFAbuseRequestOptions() {
  WDFGRPCRequestOptions options;
  options.retryPolicy = WDFRequestRetryPolicy::noRetryPolicy();
  return options;
}

}  // namespace

WDFMeetingAbuseRequests::WDFMeetingAbuseRequests(std::shared_ptr<WDFGRPCRequestSender> sender,
                                                 std::shared_ptr<WDFImpressionReporter> impressionReporter,
                                                 std::function<std::string()> meetingSpaceID)
    : sender_(std::move(sender)),
      impressionReporter_(std::move(impressionReporter)),
      meetingSpaceID_(std::move(meetingSpaceID)) {}

Promise<Void> WDFMeetingAbuseRequests::submitAbuseReport(const WDFAbuseReport& report) {
  const std::string spaceID = meetingSpaceID_ ? meetingSpaceID_() : std::string();
  EUK_LOG_INFO("Reporting abuse with reason %d on the meeting space %@.", report.reason(), WDFAbuseUserData(spaceID));
  Promise<Void> promise;

  v1::ReportAbuseRequest request;
  // Raw values pass unchanged: the server knows reasons this client may not.
  request.set_report_reason(static_cast<v1::ReportAbuseRequest_ReportReason>(report.reason()));
  request.set_report_context(static_cast<v1::ReportAbuseRequest_ReportContext>(report.context()));
  request.set_user_display_names_input(report.displayNames());
  request.set_user_description(report.userDescription());
  for (const std::string& id : report.reportedDeviceIDs()) request.add_reported_device_ids(id);
  request.set_meeting_space_id(spaceID);
  request.set_include_recording(report.shouldIncludeVideo());
  request.set_abuse_recording_id(report.videoRecordingID());

  if (impressionReporter_) impressionReporter_->reportImpression(kWDFImpressionAbuseReportAttempt);
  if (!sender_) {
    promise.reject(WDFMakeGRPCError(12, "No request sender."));
    return promise;
  }
  WDFSendRequest<v1::ReportAbuseResponse>(
      *sender_, kWDFAbuseReportPath, request, WDFAbuseRequestOptions(),
      [promise, spaceID](std::shared_ptr<const v1::ReportAbuseResponse>, std::optional<Error> error) {
        if (error) {
          EUK_LOG_ERROR("Request to send an abuse report failed. %@", error->description());
          promise.reject(std::move(*error));
          return;
        }
        EUK_LOG_INFO("Request to send an abuse report succeeded. Meeting space: %@", WDFAbuseUserData(spaceID));
        promise.resolve();
      });
  return promise;
}

Promise<std::string> WDFMeetingAbuseRequests::requestAbuseVideoRecording() {
  Promise<std::string> promise;
  v1::ReserveAbuseRecordingRequest request;
  request.set_meeting_space_id(meetingSpaceID_ ? meetingSpaceID_() : std::string());
  if (!sender_) {
    promise.reject(WDFMakeGRPCError(12, "No request sender."));
    return promise;
  }
  WDFSendRequest<v1::ReserveAbuseRecordingResponse>(
      *sender_, kWDFAbuseReserveRecordingPath, request, WDFAbuseRequestOptions(),
      [promise](std::shared_ptr<const v1::ReserveAbuseRecordingResponse> response, std::optional<Error> error) {
        if (error) {
          EUK_LOG_ERROR("Abuse recording request failed with error: %@", error->description());
          promise.reject(std::move(*error));
          return;
        }
        EUK_LOG_INFO("Abuse recording request succeeded with id %@.", response->abuse_recording_id());
        promise.resolve(response->abuse_recording_id());
      });
  return promise;
}

void WDFReportCallSurvey(BOJTolvaneCalling& call, const CallSurveyLogEntry& survey,
                         const WDFCallSurveyContext& context) {
  if (context.isLivestream) return;
  EUK_LOG_INFO("Reporting a call survey.");
  chat::frontend::tolvanes::LogData logData;
  logData.set_meeting_space_id(context.meetingSpaceID);
  logData.set_meeting_code(context.meetingCode);
  logData.set_participant_log_id(context.participantLogID);
  CallSurveyLogEntry* entry = logData.mutable_call_survey_log_entry();
  *entry = survey;
  entry->set_session_id(context.cloudMediaSessionID);
  if (std::optional<std::string> tolvaneID = call.tolvaneID()) logData.set_tolvane_id(*tolvaneID);
  if (context.isGuestUser) logData.set_synthetic_id(context.uuidPerAppInstall);
  call.uploadLogData(logData, context.cloudMediaSessionID);
}
