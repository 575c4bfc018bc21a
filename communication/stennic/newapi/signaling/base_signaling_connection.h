#pragma once

// What every signalling connection shares: the session-state machine, the
// sets of remote sources (one per key) and the operations that add, update
// and remove remote sources while filling a change hint, and the rule that
// change signals fire only while connected and only for a non-empty hint.
// The cloud connection and the large-audience viewer's connection derive
// from it.
// Threading: signalling thread only; every operation checks the thread it
// was made on.
// Ownership: owns the optional "logs" processor; shares remote sources.
// Errors: a stream that carries no SSRC cannot be received: it is skipped
// with a warning (the Add operations then return null). After kDisconnected
// every state change is ignored.

#include <api/scoped_refptr.h>
#include <api/sequence_checker.h>

#include <memory>
#include <string>
#include <vector>

#include "absl/container/flat_hash_set.h"
#include "absl/strings/string_view.h"
#include "communication/stennic/newapi/remote/remote_media_source.h"
#include "communication/stennic/newapi/signaling/log_data_processor_interface.h"
#include "communication/stennic/newapi/signaling/signaling_connection_interface.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"

namespace stennic {

class BaseSignalingConnection : public SignalingConnectionInterface {
 public:
  ~BaseSignalingConnection() override;
  BaseSignalingConnection(const BaseSignalingConnection&) = delete;
  BaseSignalingConnection& operator=(const BaseSignalingConnection&) = delete;

  std::string id() const override { return id_; }
  SessionState session_state() const override;
  // kDisconnected with USER_REQUEST.
  void Disconnect() override;
  void SetLocalDescription(const cricket::SessionDescription* description) override {}
  const cricket::SessionDescription* remote_description() const override { return nullptr; }
  const std::vector<cricket::Candidate>& remote_candidates() const override { return remote_candidates_; }
  RemoteVideoSourceSet video_sources() const override;
  RemoteAudioSourceSet audio_sources() const override;

 protected:
  BaseSignalingConnection(absl::string_view id, std::unique_ptr<LogDataProcessorInterface> log_data_processor);

  // Runs once, when the state becomes kDisconnected and before anybody hears
  // of it.
  virtual void OnDisconnect() {}

  // Idempotent; never leaves kDisconnected.
  void SetState(SessionState state, MediaStateChangeReason reason);

  // Cloud streams. A known key with the same first SSRC keeps its source and
  // updates its state; a new first SSRC replaces the source (old one in
  // |hint.removed|, new one in |hint.added|). A stream without an SSRC is
  // skipped with a warning and gives null; a source it would have replaced
  // is removed all the same, since its SSRC is gone.
  rtc::scoped_refptr<RemoteVideoSourceInternalInterface> AddOrUpdateRemoteVideoSource(
      const RemoteSourceKey& key, const chat::frontend::tolvanes::MediaStream& stream, VideoSourceChangeHint& hint);
  rtc::scoped_refptr<RemoteAudioSourceInternalInterface> AddOrUpdateRemoteAudioSource(
      const RemoteSourceKey& key, const chat::frontend::tolvanes::MediaStream& stream, AudioSourceChangeHint& hint);

  // Viewer tiles: a known key always keeps its source. Never null.
  rtc::scoped_refptr<RemoteVideoSourceInternalInterface> AddOrUpdateViewerVideoSource(
      const RemoteSourceKey& key, const communication::media::viewer::TileAssignment& tile,
      VideoSourceChangeHint& hint);
  rtc::scoped_refptr<RemoteAudioSourceInternalInterface> AddOrUpdateViewerAudioSource(
      const RemoteSourceKey& key, const communication::media::viewer::TileAssignment& tile,
      AudioSourceChangeHint& hint);

  void RemoveRemoteSources(const absl::flat_hash_set<RemoteSourceKey>& keys, VideoSourceChangeHint& video_hint,
                           AudioSourceChangeHint& audio_hint);

  // Fire only in kConnected and only for a non-empty hint.
  void MaybeSignalRemoteVideoSourcesChanged(VideoSourceChangeHint& hint);
  void MaybeSignalRemoteAudioSourcesChanged(AudioSourceChangeHint& hint);

  LogDataProcessorInterface* log_data_processor() const { return log_data_processor_.get(); }

  // Logs "Ignoring <operation>; media session is disconnected." for an
  // operation refused because the media session is gone.
  static void LogIgnoredOperation(absl::string_view operation);

  const webrtc::SequenceChecker& thread_checker() const { return thread_checker_; }

 private:
  template <class Source>
  void UpdateRemoteMuteState(Source& source, bool muted);
  void UpdateRemoteVideoState(RemoteVideoSourceInternalInterface& source,
                              const chat::frontend::tolvanes::MediaStream& stream);

  webrtc::SequenceChecker thread_checker_;
  SessionState session_state_ = kConnecting;
  RemoteVideoSourceSet video_sources_;
  RemoteAudioSourceSet audio_sources_;
  std::vector<cricket::Candidate> remote_candidates_;
  const std::string id_;
  std::unique_ptr<LogDataProcessorInterface> log_data_processor_;
};

}  // namespace stennic
