#pragma once

// Translates a media session between the front end's form
// (chat::frontend::tolvanes::MediaSession, what the media library works with)
// and the meetings API's (zintra::rtc::meetings::v1::MediaSession, what the
// meetings and large-audience session clients send and receive).
// Threading: no state; any thread.
// Errors: values the other side cannot hold map to its unspecified value or
// are left out (logged where that loses something); nothing the server sends
// stops the process.

namespace chat::frontend::tolvanes {
class MediaSession;
class VideoCodecCapability;
}  // namespace chat::frontend::tolvanes
namespace google::protobuf {
class FieldMask;
}  // namespace google::protobuf
namespace zintra::rtc::meetings::v1 {
class MediaSession;
class VideoCodecCapability;
}  // namespace zintra::rtc::meetings::v1

namespace stennic {

// Fills |media_session| (name and client_config; server_config is the
// server's) from the client's own |legacy_media_session|. With an
// |update_mask|, the paths of the parts an update may change that are set
// are appended to it. The session must have at most one push channel (a
// fatal check: the library never builds more).
void ConvertToMediaSession(const chat::frontend::tolvanes::MediaSession& legacy_media_session,
                           zintra::rtc::meetings::v1::MediaSession* media_session,
                           google::protobuf::FieldMask* update_mask);

// Appends the server's answer to |legacy_media_session| (normally fresh): one
// client and one server content, the session settings, candidates, codecs,
// virtual SSRCs, ICE servers and data channels. An empty answer writes
// nothing.
void ConvertToLegacyMediaSession(const zintra::rtc::meetings::v1::MediaSession& media_session,
                                 chat::frontend::tolvanes::MediaSession* legacy_media_session);

void CopyVideoCodecCapability(const chat::frontend::tolvanes::VideoCodecCapability& from,
                              zintra::rtc::meetings::v1::VideoCodecCapability* to);
void CopyVideoCodecCapability(const zintra::rtc::meetings::v1::VideoCodecCapability& from,
                              chat::frontend::tolvanes::VideoCodecCapability* to);

}  // namespace stennic
