#pragma once

// What a cloud signalling connection asks of its media session: the options,
// the local sources it registers and keeps in step with the back end, and
// two notifications about downstream streams. The media session implements
// it; tests give a fake.
// Threading: signalling thread only.
// Ownership: the session outlives its connections; sources are reference
// counted.

#include <api/rtp_sender_interface.h>
#include <api/scoped_refptr.h>

#include <string>
#include <vector>

#include "communication/stennic/api/media_sources.h"

namespace chat::frontend::tolvanes {
class MediaStream;
}
namespace com::zintra::wolk::mediaengines::sdk {
class VideoCallOptions;
}

namespace stennic {

// A local video source in the form the connection needs: the same object the
// session lists among its public local video sources, plus its id on the
// back end and the RTP sender that carries it.
class CloudLocalVideoSource : public virtual VideoSourceInterface {
 public:
  virtual std::string id() const = 0;
  // Null until the source is attached to a media connection.
  virtual rtc::scoped_refptr<webrtc::RtpSenderInterface> sender() const = 0;

 protected:
  ~CloudLocalVideoSource() override = default;
};

class CloudSignalingMediaSession {
 public:
  virtual ~CloudSignalingMediaSession() = default;

  virtual const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& video_call_options() const = 0;
  // The public local video sources, whose mute and croppable signals the
  // connection follows.
  virtual std::vector<rtc::scoped_refptr<VideoSourceInterface>> local_video_sources() const = 0;
  // May be null.
  virtual rtc::scoped_refptr<MediaSourceInterface> local_audio_source() const = 0;
  // The same video sources in their internal form.
  virtual std::vector<rtc::scoped_refptr<CloudLocalVideoSource>> local_video_sources_internal() const = 0;
  // Whether the back end holds a video stream of the local participant for
  // this client to receive.
  virtual void UpdateLocalDownstreamAvailability(bool available) = 0;
  // Every downstream stream goes to the frame-encryption key manager before
  // its remote source is made or updated.
  virtual void OnDownstreamStreamChanged(const chat::frontend::tolvanes::MediaStream& stream) = 0;
};

}  // namespace stennic
