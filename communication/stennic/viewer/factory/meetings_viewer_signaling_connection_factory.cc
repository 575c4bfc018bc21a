#include "communication/stennic/viewer/factory/meetings_viewer_signaling_connection_factory.h"

#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <utility>

#include "communication/stennic/cloud_setup/prenegotiated_channels.h"
#include "communication/stennic/newapi/connection/media_connection_interface.h"
#include "communication/stennic/viewer/log_data_processor.h"
#include "communication/stennic/viewer/meetings_viewer_signaling_connection.h"
#include "communication/stennic/viewer/viewer_processor.h"

namespace stennic {

rtc::scoped_refptr<rtc::RefCountedObject<MeetingsViewerSignalingConnectionFactory>>
MeetingsViewerSignalingConnectionFactory::Make(SignalingConnectionFactoryMediaSession* media_session) {
  return rtc::scoped_refptr<rtc::RefCountedObject<MeetingsViewerSignalingConnectionFactory>>(
      new rtc::RefCountedObject<MeetingsViewerSignalingConnectionFactory>(media_session));
}

MeetingsViewerSignalingConnectionFactory::MeetingsViewerSignalingConnectionFactory(
    SignalingConnectionFactoryMediaSession* media_session)
    : media_session_(media_session) {
  RTC_CHECK(media_session_) << "media_session_";
  RTC_LOG(LS_INFO) << "Created MeetingsViewerSignalingConnectionFactory.";
}

MeetingsViewerSignalingConnectionFactory::~MeetingsViewerSignalingConnectionFactory() = default;

std::unique_ptr<SignalingConnectionInterface> MeetingsViewerSignalingConnectionFactory::Create(
    MediaConnectionInterface* media_connection, const std::string& media_session_id) {
  RTC_CHECK(thread_checker_.IsCurrent()) << "Function is NOT invoked on the signaling thread!";
  RTC_CHECK(media_connection) << "media_connection";
  // Both channels or no connection: a viewer without either could neither
  // follow the meeting nor leave it properly.
  std::unique_ptr<DataChannelInterface> viewer_channel =
      media_connection->OpenPrenegotiatedDataChannel(kViewerChannelLabel);
  std::unique_ptr<DataChannelInterface> logs_channel = media_connection->OpenPrenegotiatedDataChannel(kLogsChannelLabel);
  if (!viewer_channel || !logs_channel) {
    RTC_LOG(LS_ERROR) << "No \"" << (viewer_channel ? kLogsChannelLabel : kViewerChannelLabel)
                      << "\" data channel for viewer session [" << media_session_id << "]; no signaling connection.";
    return nullptr;
  }
  const auto& options = media_session_->video_call_options();
  viewer_channel->SignalOpened.connect(this, &MeetingsViewerSignalingConnectionFactory::OnViewerDataChannelOpened);
  auto viewer_processor = std::make_unique<ViewerProcessor>(std::move(viewer_channel), options);
  logs_channel->SignalOpened.connect(this, &MeetingsViewerSignalingConnectionFactory::OnLogsDataChannelOpened);
  auto log_data_processor = std::make_unique<LogDataProcessor>(std::move(logs_channel), options);
  return std::make_unique<MeetingsViewerSignalingConnection>(media_session_id, std::move(log_data_processor),
                                                             std::move(viewer_processor));
}

void MeetingsViewerSignalingConnectionFactory::OnViewerDataChannelOpened() {
  SignalDataChannelOpened(kViewerChannelLabel);
}

void MeetingsViewerSignalingConnectionFactory::OnLogsDataChannelOpened() { SignalDataChannelOpened(kLogsChannelLabel); }

}  // namespace stennic
