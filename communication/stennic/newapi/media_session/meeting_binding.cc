#include "communication/stennic/newapi/media_session/meeting_binding.h"

#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include "communication/stennic/newapi/factories/signaling_connection_factories.h"
#include "communication/stennic/newapi/media_session/media_session.h"
#include "communication/stennic/viewer/factory/meetings_viewer_signaling_connection_factory.h"

namespace stennic {

void ConnectMediaSessionToMeeting(MediaSessionInterface* session, const std::string& tolvane_id,
                                  const std::string& local_participant_id, const std::string& meeting_space_id,
                                  const std::string& meeting_code, const std::optional<std::string>& synthetic_id,
                                  const communication::meetings::cse::VexalKeyData* vexal_key_data) {
  MediaSession* media_session_internal = dynamic_cast<MediaSession*>(session);
  RTC_CHECK(media_session_internal) << "Only sessions created by Stennic can be connected to a meeting.";
  const VideoCallOptions& bound_options = media_session_internal->options();
  const bool viewer =
      bound_options.viewer_config().enable_viewer_mode() || bound_options.viewer_config().enable_viewer_mode_bots();
  if (!viewer && *media_session_internal->signaling_connection_factory()) {
    // A meeting that binds its call twice (a second device joined in the same
    // call): the first binding's ids and factory stay.
    RTC_LOG(LS_ERROR) << "The session is already connected to a meeting; ignoring the second binding.";
    return;
  }
  if (vexal_key_data) {
    if (CseKeyManagerInterface* key_manager = media_session_internal->cse_key_manager()) {
      key_manager->SetKeyAccessData(*vexal_key_data, local_participant_id);
    } else {
      RTC_LOG(LS_WARNING) << "Key-access data given, but the session has no key manager; ignoring it.";
    }
  }
  media_session_internal->set_tolvane_id(tolvane_id);
  media_session_internal->set_local_participant_id(local_participant_id);
  media_session_internal->set_meeting_space_id(meeting_space_id);
  media_session_internal->set_meeting_code(meeting_code);

  const VideoCallOptions options = media_session_internal->options();
  SignalingConnectionFactoryMediaSession* factory_session = media_session_internal->factory_media_session();
  if (viewer) {
    if (*media_session_internal->signaling_connection_factory()) {
      // A viewer that connected before the binding installed its own.
      RTC_LOG(LS_WARNING) << "The viewer session already has its signaling connection factory; keeping it.";
    } else {
      media_session_internal->set_signaling_connection_factory(
          MeetingsViewerSignalingConnectionFactory::Make(factory_session));
    }
  } else if (options.enable_media_stream_modify_rpcs_over_datachannel() ||
             options.enable_media_stream_search_rpcs_over_datachannel() ||
             options.enable_media_stream_register_over_datachannel()) {
    media_session_internal->set_signaling_connection_factory(
        DcrpcSignalingConnectionFactory::Make(factory_session, local_participant_id, tolvane_id));
  } else {
    media_session_internal->set_signaling_connection_factory(
        MeetingsSignalingConnectionFactory::Make(factory_session, local_participant_id, tolvane_id));
  }
  if (synthetic_id) media_session_internal->set_synthetic_id(*synthetic_id);
}

}  // namespace stennic
