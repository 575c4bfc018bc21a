#pragma once

// The media connection's one door to its peer connection for descriptions,
// remote candidates and statistics: wraps cricket descriptions into session
// descriptions with an ever-growing session version, applies them, and
// reports a failed apply through SignalSessionError.
// Threading: signalling thread only. A failed local description is signalled
// from its observer; a failed remote one from a task posted after the set call
// returned. Nothing is signalled once the wrapper is gone.

#include <api/scoped_refptr.h>
#include <api/task_queue/pending_task_safety_flag.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cricket {
class Candidate;
class SessionDescription;
}  // namespace cricket

namespace webrtc {
class PeerConnectionInterface;
class RTCStatsCollectorCallback;
class SessionDescriptionInterface;
class StatsObserver;
}  // namespace webrtc

namespace stennic {

class PeerConnectionWrapper : public sigslot::has_slots<> {
 public:
  explicit PeerConnectionWrapper(rtc::scoped_refptr<webrtc::PeerConnectionInterface> peer_connection);
  ~PeerConnectionWrapper() override;

  PeerConnectionWrapper(const PeerConnectionWrapper&) = delete;
  PeerConnectionWrapper& operator=(const PeerConnectionWrapper&) = delete;

  // Null when none is set.
  const cricket::SessionDescription* local_session_description() const;
  const cricket::SessionDescription* remote_session_description() const;

  // |type| is "offer" or "answer". Null (with the version used up) when
  // |description| is null.
  std::unique_ptr<webrtc::SessionDescriptionInterface> CreateSessionDescription(
      std::unique_ptr<cricket::SessionDescription> description, const std::string& type);

  // False when nothing was handed to the peer connection; the outcome arrives
  // later (SignalLocalDescriptionSet or SignalSessionError).
  bool SetLocalDescription(std::unique_ptr<cricket::SessionDescription> description, bool is_offer);
  // False when nothing was handed over; a refusal is logged at once and
  // signalled once the current task has ended.
  bool SetRemoteDescription(std::unique_ptr<cricket::SessionDescription> description, bool is_offer);
  // All candidates go to the first transport of the local description. False
  // without one, or at the first candidate refused (the rest are not offered).
  bool AddRemoteCandidates(const std::vector<cricket::Candidate>& candidates);

  // Legacy statistics of every track at the standard level.
  bool GetStats(webrtc::StatsObserver* observer);
  void GetStats(webrtc::RTCStatsCollectorCallback* callback);

  sigslot::signal0<> SignalLocalDescriptionSet;
  sigslot::signal0<> SignalSessionError;

 private:
  void OnSetLocalDescriptionResult(bool ok, const std::string& error);

  rtc::scoped_refptr<webrtc::PeerConnectionInterface> peer_connection_;
  int64_t session_version_ = 1;
  webrtc::ScopedTaskSafety safety_;
};

}  // namespace stennic
