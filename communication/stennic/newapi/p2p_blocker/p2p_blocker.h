#pragma once

// Decides whether the media session may move a one-to-one call onto a direct
// peer-to-peer path. Every feature that needs the cloud path holds a named
// key ("captions", "denoiser", "blur", "recording", "broadcast",
// "kinetra:<live-stream session id>", "multiway"); the first key held asks
// the session to keep peer-to-peer off, releasing the last key asks it to
// try peer-to-peer (and, when that fails, to keep it off). The blocker
// follows the session's captions, cloud denoiser and cloud blur signals and
// the meeting-space pushes (recording, broadcast, live streams); the session
// sets "multiway" itself.
// Threading: signalling thread only; the session emits its signals there.
// Ownership: a member of the media session; the callbacks call back into
// it and must both be set.
// Errors: pushes of other kinds are ignored; a meeting-space push whose
// version is not newer than the last applied one is logged and dropped.

#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstdint>
#include <functional>
#include <string>

#include "absl/container/flat_hash_set.h"
#include "communication/stennic/api/media_session_interface.h"

namespace stennic {

class P2PBlocker : public sigslot::has_slots<> {
 public:
  // Cloud denoiser state (as the session reports it) that needs the cloud.
  static constexpr int kCloudDenoiserOn = 2;
  // Cloud blur state field that needs the cloud.
  static constexpr int kCloudBlurOn = 3;

  // |try_enable_p2p| answers whether the session switched to peer-to-peer;
  // |disable_p2p| makes sure it is off.
  P2PBlocker(const VideoCallOptions& options, std::function<bool()> try_enable_p2p,
             std::function<void()> disable_p2p);

  // Follows |session|'s feature signals and pushes. Any type with the four
  // signals of MediaSessionInterface will do.
  template <class Session>
  void Connect(Session* session) {
    session->SignalCaptionsEnabledChanged.connect(this, &P2PBlocker::OnCaptionsEnabled);
    session->SignalCloudDenoiserEnabledStateChanged.connect(this, &P2PBlocker::OnCloudDenoiserEnabledStateChanged);
    session->SignalCloudBlurStateChanged.connect(this, &P2PBlocker::OnCloudBlurStateChanged);
    session->SignalPushNotification.connect(this, &P2PBlocker::OnPushNotification);
  }

  void Block(const std::string& key);
  void Unblock(const std::string& key);
  void SetBlocked(const std::string& key, bool blocked);

  bool p2p_enabled() const { return p2p_enabled_; }
  bool IsBlocked(const std::string& key) const { return blockers_.contains(key); }
  size_t blocker_count() const { return blockers_.size(); }

  void OnCaptionsEnabled(bool enabled);
  void OnCloudDenoiserEnabledStateChanged(const CloudDenoiserEnabledState& state);
  void OnCloudBlurStateChanged(const CloudBlurState& state);
  void OnPushNotification(const chat::frontend::tolvanes::PushNotification& push);

 private:
  bool p2p_enabled_ = false;
  absl::flat_hash_set<std::string> blockers_;
  const std::function<bool()> try_enable_p2p_;
  const std::function<void()> disable_p2p_;
  const bool denoiser_allowed_in_p2p_;
  int64_t last_space_version_ = 0;
  bool has_space_version_ = false;
};

}  // namespace stennic
