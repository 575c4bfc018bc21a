#pragma once

// The large-audience client the call's viewer path uses: fetch a meeting's
// broadcast view, join as a viewer and report viewer events. One attempt per
// operation (no retries, no routing destination); the completion gets the
// response, the request's response headers and the error.
// Threading: main queue; completions on the main queue.
// Ownership: holds the request sender strongly; keeps no state between calls.

#include <memory>

#include "tolvaneskit/Call/BOJTolvaneCallInfo.h"
#include "voskkit/Signaling/WDFGRPCClient.h"
#include "voskkit/Signaling/WDFGRPCRequestSender.h"

inline constexpr char kWDFGetMeetingBroadcastViewPath[] =
    "/zintra.rtc.largeaudience.v1.BroadcastViewService/GetMeetingBroadcastView";
inline constexpr char kWDFReportViewerEventPath[] =
    "/zintra.rtc.largeaudience.v1.BroadcastViewService/ReportViewerEvent";
inline constexpr char kWDFJoinViewerPath[] = "/zintra.rtc.largeaudience.v1.BroadcastViewService/JoinViewer";

class WDFLASClient : public BOJLASClient {
 public:
  WDFLASClient(std::shared_ptr<WDFGRPCClient> client, std::shared_ptr<WDFGRPCRequestSender> requestSender);

  void getMeetingBroadcastView(const zintra::rtc::largeaudience::v1::GetMeetingBroadcastViewRequest& request,
                               int64_t timeoutSeconds,
                               Completion<zintra::rtc::largeaudience::v1::MeetingBroadcastView> completion) override;
  void reportViewerEvent(const zintra::rtc::largeaudience::v1::ReportViewerEventRequest& request,
                         int64_t timeoutSeconds,
                         Completion<zintra::rtc::largeaudience::v1::ReportViewerEventResponse> completion) override;
  void joinViewer(const zintra::rtc::largeaudience::v1::JoinViewerRequest& request, int64_t timeoutSeconds,
                  Completion<zintra::rtc::largeaudience::v1::JoinViewerResponse> completion) override;

 private:
  template <class Response>
  void invoke(const char* path, std::string request, int64_t timeoutSeconds, Completion<Response> completion);

  std::shared_ptr<WDFGRPCClient> client_;
  std::shared_ptr<WDFGRPCRequestSender> requestSender_;
};
