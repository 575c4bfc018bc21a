#pragma once

// Remote sources made from a stream of the downstream media-stream
// collection, or from a tile of the large-audience viewer. A source's
// identity (key, resource id, stream parameters) is fixed at creation; its
// state (mute, croppable, renderer, video request, downlink pause) follows
// the back end and the local side, and each change is announced once.
// Threading: signalling thread only.
// Errors: Create gives null (with a warning) for a stream without an SSRC,
// which cannot be received; nothing else fails.

#include <api/scoped_refptr.h>

#include <string>

#include "communication/stennic/newapi/remote/remote_media_source.h"
#include "communication/stennic/newapi/sources/media_source_base.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"

namespace stennic {

class KvozRemoteVideoSource : public VideoSourceBase<RemoteVideoSourceInternalInterface> {
 public:
  // Null when the stream has no offer SSRC.
  static rtc::scoped_refptr<KvozRemoteVideoSource> Create(RemoteSourceKey key,
                                                          const chat::frontend::tolvanes::MediaStream& stream);
  static rtc::scoped_refptr<KvozRemoteVideoSource> CreateForViewer(
      RemoteSourceKey key, const communication::media::viewer::TileAssignment& tile);

  // MediaSourceInterface
  bool is_local() const override { return false; }
  MediaType media_type() const override { return MediaType::kVideo; }
  std::string endpoint_id() const override { return key_.first; }
  rtc::scoped_refptr<MediaSourceInterface> media_source() override;
  // RemoteVideoSourceInterface
  std::string participant_id() const override { return key_.first; }
  // RemoteMediaSourceInternalInterface
  const RemoteSourceKey& key() const override { return key_; }
  const std::string& source_id() const override { return key_.second; }
  const std::string& resource_id() const override { return resource_id_; }
  const cricket::StreamParams& stream_params() const override { return stream_params_; }
  void set_muted(bool muted) override { UpdateMuted(muted); }
  // RemoteVideoSourceInternalInterface
  platform::dispatch::WallTime timestamp() const override { return timestamp_; }
  void set_timestamp(platform::dispatch::WallTime timestamp) override { timestamp_ = timestamp; }
  void set_croppable(bool croppable) override { UpdateCroppable(croppable); }
  void SetRenderer(rtc::scoped_refptr<RefCountedRenderer> renderer) override;
  const rtc::scoped_refptr<RefCountedRenderer>& renderer() const override { return renderer_; }
  void SetVideoRequest(const streams::StreamRequest& request) override;
  const streams::StreamRequest& video_request() const override { return video_request_; }
  void set_downlink_paused(bool paused) override;
  bool downlink_paused() const override { return downlink_paused_; }

 protected:
  KvozRemoteVideoSource(RemoteSourceKey key, std::string resource_id, cricket::StreamParams stream_params, bool muted,
                        bool croppable, bool downlink_paused);
  ~KvozRemoteVideoSource() override = default;

 private:
  const RemoteSourceKey key_;
  const std::string resource_id_;
  const cricket::StreamParams stream_params_;
  platform::dispatch::WallTime timestamp_;
  rtc::scoped_refptr<RefCountedRenderer> renderer_;
  streams::StreamRequest video_request_;
  bool downlink_paused_;
};

class KvozRemoteAudioSource : public MediaSourceBase<RemoteAudioSourceInternalInterface> {
 public:
  // Null when the stream has no offer SSRC.
  static rtc::scoped_refptr<KvozRemoteAudioSource> Create(RemoteSourceKey key,
                                                          const chat::frontend::tolvanes::MediaStream& stream);
  static rtc::scoped_refptr<KvozRemoteAudioSource> CreateForViewer(
      RemoteSourceKey key, const communication::media::viewer::TileAssignment& tile);

  // MediaSourceInterface
  bool is_local() const override { return false; }
  MediaType media_type() const override { return MediaType::kAudio; }
  std::string endpoint_id() const override { return key_.first; }
  rtc::scoped_refptr<MediaSourceInterface> media_source() override;
  // RemoteAudioSourceInterface
  float audio_level() const override { return audio_level_; }
  // RemoteMediaSourceInternalInterface
  const RemoteSourceKey& key() const override { return key_; }
  const std::string& source_id() const override { return key_.second; }
  const std::string& resource_id() const override { return resource_id_; }
  const cricket::StreamParams& stream_params() const override { return stream_params_; }
  void set_muted(bool muted) override { UpdateMuted(muted); }
  // RemoteAudioSourceInternalInterface
  void set_audio_level(float level) override { audio_level_ = level; }

 protected:
  KvozRemoteAudioSource(RemoteSourceKey key, std::string resource_id, cricket::StreamParams stream_params, bool muted);
  ~KvozRemoteAudioSource() override = default;

 private:
  const RemoteSourceKey key_;
  const std::string resource_id_;
  const cricket::StreamParams stream_params_;
  float audio_level_ = 0.0f;
};

}  // namespace stennic
