#include "protos/wire/logic/meetings_media_session_requests.h"

namespace meetings {

v1::GetMediaSessionRequest makeGetMediaSessionRequest(const std::string& mediaSessionId, int64_t version) {
  v1::GetMediaSessionRequest request;
  request.set_name("mediasessions/" + mediaSessionId);
  request.set_version(version);
  return request;
}

v1::UpdateMediaSessionRequest makeUpdateMediaSessionRequest(const v1::MediaSession& session,
                                                            const MediaSessionUpdateFields& fields) {
  v1::UpdateMediaSessionRequest request;
  *request.mutable_media_session() = session;
  auto* mask = request.mutable_update_mask();
  if (fields.audioProcessingType) mask->add_paths("client_config.audio_processor_config.processing_type");
  if (fields.captionConfig) mask->add_paths("client_config.caption_config");
  if (fields.tlsTransport) mask->add_paths("client_config.enable_tls_transport");
  if (fields.companionCohortId) mask->add_paths("client_config.companion_audio_config.cohort_id");
  return request;
}

}  // namespace meetings
