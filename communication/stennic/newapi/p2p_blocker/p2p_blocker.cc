#include "communication/stennic/newapi/p2p_blocker/p2p_blocker.h"

#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <utility>
#include <vector>

#include "protos/wire/chat/frontend/tolvanes/push_notification.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"

namespace stennic {
namespace {

using P2PBlockerSpace = ::zintra::rtc::meetings::v1::MeetingSpace;

// Starting and Active hold a key; Unspecified, Stopped and unknown values
// release it.
bool P2PBlockerSessionRunning(P2PBlockerSpace::SessionStateInfo::SessionState state) {
  return state == P2PBlockerSpace::SessionStateInfo::STARTING || state == P2PBlockerSpace::SessionStateInfo::ACTIVE;
}

}  // namespace

P2PBlocker::P2PBlocker(const VideoCallOptions& options, std::function<bool()> try_enable_p2p,
                       std::function<void()> disable_p2p)
    : try_enable_p2p_(std::move(try_enable_p2p)),
      disable_p2p_(std::move(disable_p2p)),
      denoiser_allowed_in_p2p_(options.p2p_config().allow_with_cloud_denoiser()) {
  RTC_CHECK(try_enable_p2p_) << "try_enable_p2p";
  RTC_CHECK(disable_p2p_) << "disable_p2p";
}

// The media session is what the blocker follows in the product.
template void P2PBlocker::Connect<MediaSessionInterface>(MediaSessionInterface* session);

void P2PBlocker::Block(const std::string& key) {
  if (!blockers_.insert(key).second) return;
  RTC_LOG(LS_INFO) << "Block, key: " << key;
  if (blockers_.size() == 1) {
    p2p_enabled_ = false;
    disable_p2p_();
  }
}

void P2PBlocker::Unblock(const std::string& key) {
  const bool erased = blockers_.erase(key) > 0;
  if (!blockers_.empty() || p2p_enabled_) {
    if (erased) RTC_LOG(LS_INFO) << "Unblock, key: " << key << " #blocker: " << blockers_.size();
    return;
  }
  // Nothing blocks and peer-to-peer is not on: try again, even for a key
  // that was not held.
  RTC_LOG(LS_INFO) << "Unblock, key: " << key;
  if (try_enable_p2p_()) {
    p2p_enabled_ = true;
  } else {
    disable_p2p_();
  }
}

void P2PBlocker::SetBlocked(const std::string& key, bool blocked) {
  if (blocked) {
    Block(key);
  } else {
    Unblock(key);
  }
}

void P2PBlocker::OnCaptionsEnabled(bool enabled) { SetBlocked("captions", enabled); }

void P2PBlocker::OnCloudDenoiserEnabledStateChanged(const CloudDenoiserEnabledState& state) {
  SetBlocked("denoiser", !denoiser_allowed_in_p2p_ && static_cast<int>(state) == kCloudDenoiserOn);
}

void P2PBlocker::OnCloudBlurStateChanged(const CloudBlurState& state) {
  SetBlocked("blur", state.state() == kCloudBlurOn);
}

void P2PBlocker::OnPushNotification(const chat::frontend::tolvanes::PushNotification& push) {
  if (!push.has_meetings_update() || !push.meetings_update().has_space_update()) return;
  const auto& update = push.meetings_update().space_update();
  const int64_t version = update.sync_metadata().version();
  const std::string name = update.modified().empty() ? "UNSET" : update.modified(0).meeting_space_id();
  if (has_space_version_ && version <= last_space_version_) {
    RTC_LOG(LS_INFO) << "discarding update space: " << name << ", version: " << version
                     << " last: " << last_space_version_;
    return;
  }
  const int64_t previous_version = has_space_version_ ? last_space_version_ : 0;
  last_space_version_ = version;
  has_space_version_ = true;
  if (update.modified().empty()) {
    RTC_LOG(LS_WARNING) << "Got space_update w/o modified!" << ", version: " << version
                        << " last: " << previous_version;
    return;
  }

  const P2PBlockerSpace::CallInfo& call_info = update.modified(0).call_info();
  std::vector<std::pair<std::string, P2PBlockerSpace::SessionStateInfo::SessionState>> sessions;
  sessions.emplace_back("recording", call_info.recording_session_info().session_state_info().session_state());
  sessions.emplace_back("broadcast", call_info.broadcast_session_info().session_state_info().session_state());
  for (const auto& live_stream : call_info.kinetra_broadcast_session_infos()) {
    sessions.emplace_back("kinetra:" + live_stream.kinetra_broadcast_session_id(),
                          live_stream.session_state_info().session_state());
  }
  for (const auto& [key, state] : sessions) SetBlocked(key, P2PBlockerSessionRunning(state));
}

}  // namespace stennic
