#pragma once

// Abuse reports about a meeting's participants and the end-of-call survey:
// the immutable report the app layer builds, the meeting's two abuse
// requests to the meetings API, and the survey upload through the call.
// Threading: main queue; promises settle on the main queue (the request
// sender's completion queue).
// Ownership: WDFMeetingAbuseRequests keeps the sender and reporter strongly;
// a promise settles even when the requests object is gone.
// Errors: the failed request's "io.grpc" error (WDFGRPCErrors.h), unchanged.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Async/Promise.h"
#include "app/Async/Void.h"

class BOJTolvaneCalling;
class CallSurveyLogEntry;
class WDFGRPCRequestSender;
class WDFImpressionReporter;

class WDFAbuseReport {
 public:
  // |reason| and |context| are values of the abuse request's report reason
  // and report context.
  WDFAbuseReport(int32_t reason, int32_t context, std::string displayNames, std::string userDescription,
                 bool shouldIncludeVideo, std::string videoRecordingID, std::vector<std::string> reportedDeviceIDs)
      : shouldIncludeVideo_(shouldIncludeVideo),
        reason_(reason),
        context_(context),
        displayNames_(std::move(displayNames)),
        userDescription_(std::move(userDescription)),
        reportedDeviceIDs_(std::move(reportedDeviceIDs)),
        videoRecordingID_(std::move(videoRecordingID)) {}

  bool shouldIncludeVideo() const { return shouldIncludeVideo_; }
  int32_t reason() const { return reason_; }
  int32_t context() const { return context_; }
  const std::string& displayNames() const { return displayNames_; }
  const std::string& userDescription() const { return userDescription_; }
  const std::vector<std::string>& reportedDeviceIDs() const { return reportedDeviceIDs_; }
  const std::string& videoRecordingID() const { return videoRecordingID_; }

 private:
  bool shouldIncludeVideo_;
  int32_t reason_;
  int32_t context_;
  std::string displayNames_;
  std::string userDescription_;
  std::vector<std::string> reportedDeviceIDs_;
  std::string videoRecordingID_;
};

// The abuse-report impression.
inline constexpr int32_t kWDFImpressionAbuseReportAttempt = 6683;

class WDFMeetingAbuseRequests {
 public:
  // |meetingSpaceID| answers the meeting's current space id.
  WDFMeetingAbuseRequests(std::shared_ptr<WDFGRPCRequestSender> sender,
                          std::shared_ptr<WDFImpressionReporter> impressionReporter,
                          std::function<std::string()> meetingSpaceID);

  // Reports impression 6683 and sends the report; settles with the answer.
  Promise<Void> submitAbuseReport(const WDFAbuseReport& report);
  // Reserves a recording for a later report; settles with its id.
  Promise<std::string> requestAbuseVideoRecording();

 private:
  std::shared_ptr<WDFGRPCRequestSender> sender_;
  std::shared_ptr<WDFImpressionReporter> impressionReporter_;
  std::function<std::string()> meetingSpaceID_;
};

// What the survey upload reads from the meeting.
struct WDFCallSurveyContext {
  bool isLivestream = false;
  std::string cloudMediaSessionID;
  std::string meetingSpaceID;
  // Of the space collection's meeting space.
  std::string meetingCode;
  std::string participantLogID;
  bool isGuestUser = false;
  std::string uuidPerAppInstall;
};

// Uploads |survey| with the call's log data; nothing for a livestream.
void WDFReportCallSurvey(BOJTolvaneCalling& call, const CallSurveyLogEntry& survey,
                         const WDFCallSurveyContext& context);
