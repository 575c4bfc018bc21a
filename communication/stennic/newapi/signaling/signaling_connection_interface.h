#pragma once

// A media session's signalling channel to the media back end for one
// connection pair: it announces the local streams, turns the remote streams
// into remote sources, carries video and stream requests and reports its own
// lifecycle through SignalSessionStateChanged.
// Threading: signalling thread only; signals run synchronously there, in
// connection order.
// Ownership: owned by its connection pair; remote sources are shared.

#include <media/base/stream_params.h>
#include <p2p/base/port.h>
#include <pc/session_description.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstdint>
#include <string>
#include <vector>

#include "communication/stennic/newapi/remote/remote_media_source.h"
#include "communication/stennic/streams/stream_request.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/media_state.pb.h"

namespace stennic {

using MediaStateChangeReason = com::zintra::wolk::mediaengines::sdk::MediaStateChangeReason;

class SignalingConnectionInterface {
 public:
  enum SessionState : int32_t {
    kConnecting = 0,
    // Set up, but nobody to exchange media with yet (viewer only).
    kWaiting = 1,
    // Change signals fire only in this state.
    kConnected = 2,
    // Final.
    kDisconnected = 3,
  };

  // The sources one batch of changes added and removed, by key. A key may
  // sit in both sets when a source was replaced.
  template <class T>
  struct SourceChangeHint {
    RemoteSourceSet<T> added;
    RemoteSourceSet<T> removed;
    bool empty() const { return added.empty() && removed.empty(); }
  };
  using VideoSourceChangeHint = SourceChangeHint<RemoteVideoSourceInternalInterface>;
  using AudioSourceChangeHint = SourceChangeHint<RemoteAudioSourceInternalInterface>;

  virtual ~SignalingConnectionInterface() = default;

  // The media-session id.
  virtual std::string id() const = 0;
  virtual SessionState session_state() const = 0;
  virtual void Disconnect() = 0;
  virtual void SetLocalDescription(const cricket::SessionDescription* description) = 0;
  // Null when the connection has none.
  virtual const cricket::SessionDescription* remote_description() const = 0;
  virtual const std::vector<cricket::Candidate>& remote_candidates() const = 0;
  virtual RemoteVideoSourceSet video_sources() const = 0;
  virtual RemoteAudioSourceSet audio_sources() const = 0;
  virtual void BeginVideoRequestGroup() = 0;
  virtual void EndVideoRequestGroup() = 0;
  // What the back end asks of the local stream |ssrc|; empty when unknown.
  virtual streams::StreamRequest GetStreamRequest(uint32_t ssrc) = 0;

  sigslot::signal3<SignalingConnectionInterface*, SessionState, MediaStateChangeReason> SignalSessionStateChanged;
  sigslot::signal1<SignalingConnectionInterface*> SignalRemoteDescriptionChanged;
  sigslot::signal1<SignalingConnectionInterface*> SignalRemoteCandidatesChanged;
  sigslot::signal2<SignalingConnectionInterface*, VideoSourceChangeHint&> SignalRemoteVideoSourcesChanged;
  sigslot::signal2<SignalingConnectionInterface*, AudioSourceChangeHint&> SignalRemoteAudioSourcesChanged;
  sigslot::signal1<SignalingConnectionInterface*> SignalInitialSourceSyncComplete;
  sigslot::signal2<SignalingConnectionInterface*, const RemoteVideoSourceSet&> SignalRemoteSourceVideoRequestsChanged;
  // (connection, local SSRC, the back end's new request)
  sigslot::signal3<SignalingConnectionInterface*, int, const streams::StreamRequest&> SignalStreamRequestChanged;
};

// "kConnecting", …; "unknown" outside the enum.
const char* SessionStateName(SignalingConnectionInterface::SessionState state);

}  // namespace stennic
