#include "communication/stennic/peerconnection/peer_connection_wrapper.h"

#include <api/jsep.h>
#include <api/jsep_ice_candidate.h>
#include <api/jsep_session_description.h>
#include <api/peer_connection_interface.h>
#include <api/set_remote_description_observer_interface.h>
#include <api/task_queue/task_queue_base.h>
#include <api/candidate.h>
#include <pc/session_description.h>
#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <functional>
#include <utility>

namespace stennic {

namespace {

// Holds the wrapper only through its safety flag: an outcome arriving after
// the wrapper is gone is dropped.
class PcWrapperSetLocalObserver : public webrtc::SetSessionDescriptionObserver {
 public:
  PcWrapperSetLocalObserver(rtc::scoped_refptr<webrtc::PendingTaskSafetyFlag> safety,
                            std::function<void(bool, const std::string&)> done)
      : safety_(std::move(safety)), done_(std::move(done)) {}

  void OnSuccess() override {
    if (safety_->alive()) done_(true, {});
  }
  void OnFailure(webrtc::RTCError error) override {
    if (safety_->alive()) done_(false, error.message());
  }

 private:
  rtc::scoped_refptr<webrtc::PendingTaskSafetyFlag> safety_;
  std::function<void(bool, const std::string&)> done_;
};

class PcWrapperSetRemoteObserver : public webrtc::SetRemoteDescriptionObserverInterface {
 public:
  PcWrapperSetRemoteObserver(std::shared_ptr<bool> called, std::function<void(webrtc::RTCError)> done)
      : called_(std::move(called)), done_(std::move(done)) {}

  void OnSetRemoteDescriptionComplete(webrtc::RTCError error) override {
    *called_ = true;
    done_(std::move(error));
  }

 private:
  std::shared_ptr<bool> called_;
  std::function<void(webrtc::RTCError)> done_;
};

}  // namespace

PeerConnectionWrapper::PeerConnectionWrapper(rtc::scoped_refptr<webrtc::PeerConnectionInterface> peer_connection)
    : peer_connection_(std::move(peer_connection)) {}

PeerConnectionWrapper::~PeerConnectionWrapper() = default;

const cricket::SessionDescription* PeerConnectionWrapper::local_session_description() const {
  const webrtc::SessionDescriptionInterface* description = peer_connection_->local_description();
  return description ? description->description() : nullptr;
}

const cricket::SessionDescription* PeerConnectionWrapper::remote_session_description() const {
  const webrtc::SessionDescriptionInterface* description = peer_connection_->remote_description();
  return description ? description->description() : nullptr;
}

std::unique_ptr<webrtc::SessionDescriptionInterface> PeerConnectionWrapper::CreateSessionDescription(
    std::unique_ptr<cricket::SessionDescription> description, const std::string& type) {
  auto session = std::make_unique<webrtc::JsepSessionDescription>(type);
  // Offers and answers, local and remote, share one counter.
  ++session_version_;
  if (!session->Initialize(std::move(description), std::string(), std::to_string(session_version_))) {
    return nullptr;
  }
  return session;
}

bool PeerConnectionWrapper::SetLocalDescription(std::unique_ptr<cricket::SessionDescription> description,
                                                bool is_offer) {
  std::unique_ptr<webrtc::SessionDescriptionInterface> session =
      CreateSessionDescription(std::move(description), is_offer ? "offer" : "answer");
  if (!session) return false;
  auto observer = rtc::make_ref_counted<PcWrapperSetLocalObserver>(
      safety_.flag(), [this](bool ok, const std::string& error) { OnSetLocalDescriptionResult(ok, error); });
  peer_connection_->SetLocalDescription(observer.get(), session.release());
  return true;
}

void PeerConnectionWrapper::OnSetLocalDescriptionResult(bool ok, const std::string& error) {
  if (ok) {
    RTC_LOG(LS_INFO) << "SetLocalDescription succeeded.";
    SignalLocalDescriptionSet();
    return;
  }
  RTC_LOG(LS_ERROR) << "SetLocalDescription failed with error: " << error;
  SignalSessionError();
}

bool PeerConnectionWrapper::SetRemoteDescription(std::unique_ptr<cricket::SessionDescription> description,
                                                 bool is_offer) {
  std::unique_ptr<webrtc::SessionDescriptionInterface> session =
      CreateSessionDescription(std::move(description), is_offer ? "offer" : "answer");
  if (!session) return false;
  auto observer_called = std::make_shared<bool>(false);
  rtc::scoped_refptr<webrtc::PendingTaskSafetyFlag> safety = safety_.flag();
  auto observer = rtc::make_ref_counted<PcWrapperSetRemoteObserver>(
      observer_called, [this, safety](webrtc::RTCError error) {
        if (error.ok()) {
          RTC_LOG(LS_INFO) << "SetRemoteDescription succeeded.";
          return;
        }
        RTC_LOG(LS_ERROR) << "SetRemoteDescription failed: " << error.message();
        // Signalled after the caller's own call has returned.
        webrtc::TaskQueueBase::Current()->PostTask(webrtc::SafeTask(safety, [this] { SignalSessionError(); }));
      });
  peer_connection_->SetRemoteDescription(std::move(session), observer);
  RTC_CHECK(*observer_called) << "PeerConnection::SetRemoteDescription is no longer synchronous.";
  return true;
}

bool PeerConnectionWrapper::AddRemoteCandidates(const std::vector<cricket::Candidate>& candidates) {
  const cricket::SessionDescription* local = local_session_description();
  if (!local || local->transport_infos().empty()) return false;
  const std::string& mid = local->transport_infos().front().content_name;
  for (const cricket::Candidate& candidate : candidates) {
    webrtc::JsepIceCandidate ice_candidate(mid, 0, candidate);
    if (!peer_connection_->AddIceCandidate(&ice_candidate)) {
      RTC_LOG(LS_ERROR) << "Failed to convert from cricket to jsep candidate.";
      return false;
    }
  }
  return true;
}

bool PeerConnectionWrapper::GetStats(webrtc::StatsObserver* observer) {
  return peer_connection_->GetStats(observer, nullptr,
                                    webrtc::PeerConnectionInterface::kStatsOutputLevelStandard);
}

void PeerConnectionWrapper::GetStats(webrtc::RTCStatsCollectorCallback* callback) {
  peer_connection_->GetStats(callback);
}

}  // namespace stennic
