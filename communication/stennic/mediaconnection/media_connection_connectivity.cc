// The media connection's connectivity: ICE events, the connectivity timer,
// ICE restarts with new credentials and the TLS fallback.
#include "communication/stennic/mediaconnection/media_connection.h"

#include <api/task_queue/task_queue_base.h>
#include <p2p/base/port_allocator.h>
#include <pc/session_description.h>
#include <rtc_base/helpers.h>
#include <rtc_base/logging.h>

#include "communication/stennic/api/analytics_logger.h"
#include "communication/stennic/mediaconnection/key_value_store.h"
#include "communication/stennic/peerconnection/peer_connection_wrapper.h"

namespace stennic {

namespace {

constexpr int kMediaConnIceUfragLength = 4;
constexpr int kMediaConnIcePwdLength = 24;
constexpr webrtc::TimeDelta kMediaConnLostTimeout = webrtc::TimeDelta::Seconds(60);
constexpr webrtc::TimeDelta kMediaConnTlsReconnectTimeout = webrtc::TimeDelta::Seconds(30);

int MediaConnIceEventCode(webrtc::PeerConnectionInterface::IceConnectionState state) {
  switch (state) {
    case webrtc::PeerConnectionInterface::kIceConnectionChecking:
      return 7984;
    case webrtc::PeerConnectionInterface::kIceConnectionConnected:
      return 7985;
    case webrtc::PeerConnectionInterface::kIceConnectionCompleted:
      return 7986;
    case webrtc::PeerConnectionInterface::kIceConnectionFailed:
      return 5441;
    case webrtc::PeerConnectionInterface::kIceConnectionDisconnected:
      return 5442;
    case webrtc::PeerConnectionInterface::kIceConnectionClosed:
      return 7987;
    default:
      return 0;
  }
}

bool MediaConnIsTlsRelay(const cricket::CandidatePair& pair) {
  if (pair.local_candidate().relay_protocol() == "tls") return true;
  return pair.local_candidate().protocol() == "tls" && pair.local_candidate().type() == cricket::PRFLX_PORT_TYPE &&
         pair.remote_candidate().type() == cricket::RELAY_PORT_TYPE;
}

}  // namespace

// Connectivity.

void MediaConnection::OnIceConnectionChange(webrtc::PeerConnectionInterface::IceConnectionState state) {
  RTC_LOG(LS_INFO) << "ICE state changed: " << static_cast<int>(state);
  if (const int code = MediaConnIceEventCode(state)) ReportEvent(code);
  if (state > webrtc::PeerConnectionInterface::kIceConnectionCompleted &&
      state != webrtc::PeerConnectionInterface::kIceConnectionClosed) {
    RestartIceOnConnectivityLoss();
  }
  const bool connected = state == webrtc::PeerConnectionInterface::kIceConnectionConnected ||
                         state == webrtc::PeerConnectionInterface::kIceConnectionCompleted;
  if (connected == ice_connected_) return;
  ice_connected_ = connected;
  SignalConnectivityChanged(connected);
  RTC_LOG(LS_INFO) << "Network is now " << (connected ? "connected" : "disconnected");
  if (connected) {
    task_safety_->SetNotAlive();
    task_safety_ = webrtc::PendingTaskSafetyFlag::Create();
  } else {
    StartConnectivityTimer(kMediaConnLostTimeout);
  }
}

void MediaConnection::StartConnectivityTimer(webrtc::TimeDelta duration) {
  if (!joined_) {
    RTC_LOG(LS_WARNING) << "Ignoring disconnected state before join.";
    return;
  }
  RTC_LOG(LS_INFO) << "Starting timer to (re)gain connectivity (" << duration.seconds() << " seconds)";
  if (!timer_queue_) {
    RTC_LOG(LS_ERROR) << "No task queue for the connectivity timer.";
    return;
  }
  timer_queue_->PostDelayedTask(webrtc::SafeTask(task_safety_,
                                                 [this] {
                                                   RTC_CHECK(joined_);
                                                   RTC_LOG(LS_ERROR) << "Connection timeout has occurred.";
                                                   SignalConnectTimeout(this);
                                                 }),
                                duration);
}

void MediaConnection::RestartIceOnConnectivityLoss() {
  if (!local_description() || !remote_description()) {
    RTC_LOG(LS_ERROR) << "Missing local or remote description.";
    return;
  }
  RTC_LOG(LS_WARNING) << "Restarting ICE due to connectivity loss.";
  if (RestartIceWithNewCredentials()) {
    ReportEvent(kEventIceRestarted);
  } else {
    RTC_LOG(LS_ERROR) << "Failed to restart ICE.";
  }
}

bool MediaConnection::RestartIceWithNewCredentials() {
  const cricket::SessionDescription* local = local_description();
  if (!local) {
    RTC_LOG(LS_ERROR) << "Missing local description.";
    return false;
  }
  const std::string ufrag = rtc::CreateRandomString(kMediaConnIceUfragLength);
  const std::string pwd = rtc::CreateRandomString(kMediaConnIcePwdLength);
  std::unique_ptr<cricket::SessionDescription> clone = local->Clone();
  MediaConnection::StampIceCredentials(clone.get(), ufrag, pwd);
  if (!ApplySessionDescription(false, std::move(clone))) {
    // The description WebRTC holds keeps the old credentials: so do we.
    RTC_LOG(LS_ERROR) << "Failed to apply updated local description.";
    return false;
  }
  ice_ufrag_ = ufrag;
  ice_pwd_ = pwd;
  return true;
}

bool MediaConnection::AddIceServers(const webrtc::PeerConnectionInterface::IceServers& servers,
                                    webrtc::PeerConnectionInterface::IceTransportsType type) {
  if (!peer_connection_) return false;
  webrtc::PeerConnectionInterface::RTCConfiguration config = peer_connection_->GetConfiguration();
  config.servers.insert(config.servers.end(), servers.begin(), servers.end());
  config.type = type;
  webrtc::RTCError error = peer_connection_->SetConfiguration(config);
  if (!error.ok()) {
    RTC_LOG(LS_ERROR) << "Failed to SetConfiguration: " << error.message();
    return false;
  }
  return true;
}

void MediaConnection::OnSelectedPairEvent(const cricket::CandidatePairChangeEvent& event) {
  ReportEvent(kEventCandidatePairChanged);
  OnSelectedCandidatePairChanged(event);
}

void MediaConnection::OnSelectedCandidatePairChanged(const cricket::CandidatePairChangeEvent& event) {
  if (!store_) return;
  if (tls_fallback_in_use_ && MediaConnIsTlsRelay(event.selected_candidate_pair)) {
    store_->SetBool(kTlsFallbackUsedKey, true);
    store_->SetInt(kLastUsedNetworkTypeKey, network_type_);
  } else {
    store_->Remove(kTlsFallbackUsedKey);
  }
}

void MediaConnection::ClearTlsFallbackUsed() {
  if (store_) store_->Remove(kTlsFallbackUsedKey);
}

bool MediaConnection::UseEarlyTlsFallback() {
  const auto& connectivity = options_.connectivity_settings();
  if (!options_.has_connectivity_settings() || !connectivity.enable_tls_fallback() ||
      !connectivity.enable_early_tls_fallback() || !store_) {
    return false;
  }
  const std::optional<bool> used = store_->GetBool(kTlsFallbackUsedKey);
  if (!used.value_or(false)) return false;
  if (!connectivity.enable_early_tls_fallback_per_network_type()) return true;
  return store_->GetInt(kLastUsedNetworkTypeKey).value_or(0) == network_type_;
}

bool MediaConnection::SetIceServers(webrtc::PeerConnectionInterface::IceTransportsType policy,
                                    const webrtc::PeerConnectionInterface::IceServers& servers) {
  RTC_DCHECK(thread_checker_.IsCurrent());
  tls_ice_transport_type_ = policy;
  tls_ice_servers_ = servers;
  return true;
}

bool MediaConnection::RenegotiateIceWithTls() {
  RTC_DCHECK(thread_checker_.IsCurrent());
  RTC_LOG(LS_INFO) << "RenegotiateIceWithTls";
  tls_fallback_in_use_ = true;
  if (!AddIceServers(tls_ice_servers_, tls_ice_transport_type_)) {
    RTC_LOG(LS_ERROR) << "Failed to AddIceServers";
    return false;
  }
  if (!RestartIceWithNewCredentials()) {
    RTC_LOG(LS_ERROR) << "Failed to restart candidate gathering.";
    return false;
  }
  return true;
}

bool MediaConnection::ReconnectWithTls(const std::vector<cricket::Candidate>& candidates) {
  RTC_DCHECK(thread_checker_.IsCurrent());
  RTC_LOG(LS_WARNING) << "ReconnectWithTLS";
  tls_fallback_in_use_ = true;
  if (!AddIceServers(tls_ice_servers_, tls_ice_transport_type_)) {
    RTC_LOG(LS_ERROR) << "Failed to AddIceServers";
    return false;
  }
  if (!AddRemoteCandidates(candidates)) {
    RTC_LOG(LS_ERROR) << "Failed to AddRemoteCandidates";
    return false;
  }
  RestartIceOnConnectivityLoss();
  StartConnectivityTimer(kMediaConnTlsReconnectTimeout);
  return true;
}

}  // namespace stennic
