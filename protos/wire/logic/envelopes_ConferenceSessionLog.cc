#include "protos/wire/logic/envelopes_ConferenceSessionLog.h"

namespace orvanda::envelopes {

google::protobuf::Timestamp TimestampFromMilliseconds(int64_t milliseconds) {
  int64_t seconds = milliseconds / 1000;
  int64_t remainder = milliseconds % 1000;
  if (remainder < 0) {
    remainder += 1000;
    seconds -= 1;
  }
  google::protobuf::Timestamp timestamp;
  timestamp.set_seconds(seconds);
  timestamp.set_nanos(static_cast<int32_t>(remainder * 1000000));
  return timestamp;
}

communication::rtctools::proto::WriteConferenceSessionLogRequest MakeWriteConferenceSessionLogRequest(
    const chat::frontend::tolvanes::MediaSessionLogRequest &queued) {
  communication::rtctools::proto::WriteConferenceSessionLogRequest request;
  if (queued.has_request_header()) *request.mutable_request_header() = queued.request_header();

  const auto &log = queued.log_data();
  auto *data = request.mutable_log_data();
  if (log.has_synthetic_id()) data->set_synthetic_id(log.synthetic_id());
  if (log.has_local_session_id()) data->set_local_session_id(log.local_session_id());
  for (const auto &code : log.wolk_experiment_short_code()) data->add_wolk_experiment_short_codes(code);
  if (log.has_vuda_ziza()) data->set_vuda_ziza(log.vuda_ziza());
  if (log.has_ballix_user()) data->set_is_ballix_user(log.ballix_user());
  if (log.has_client_reported_timestamp_msec()) {
    *data->mutable_client_reported_timestamp() = TimestampFromMilliseconds(log.client_reported_timestamp_msec());
  }
  if (log.has_client_sent_timestamp_msec()) {
    *data->mutable_client_sent_timestamp() = TimestampFromMilliseconds(log.client_sent_timestamp_msec());
  }
  if (log.has_log_source()) data->set_log_source(log.log_source());

  auto *identifier = data->mutable_rtc_identifier();
  if (queued.has_session_id()) identifier->set_session_id(queued.session_id());
  if (log.has_participant_log_id()) identifier->set_participant_log_id(log.participant_log_id());
  if (log.has_tolvane_id()) identifier->set_conference_id(log.tolvane_id());
  if (log.has_meeting_code()) identifier->set_meeting_code(log.meeting_code());
  if (log.has_meeting_space_id()) identifier->set_meeting_space_id(log.meeting_space_id());
  if (log.has_media_participant_id()) identifier->set_media_participant_id(log.media_participant_id());

  if (queued.request_header().has_rtc_client()) *data->mutable_rtc_client() = queued.request_header().rtc_client();
  if (log.has_client_id()) {
    request.mutable_request_header()->mutable_client_identifier()->set_client_id(log.client_id());
  }
  if (queued.sync_metadata().has_tolvane_cookie()) {
    *request.mutable_tolvane_cookie() = queued.sync_metadata().tolvane_cookie();
  }
  return request;
}

}  // namespace orvanda::envelopes
