#include "communication/stennic/newapi/media_session/media_session.h"

#include <rtc_base/logging.h>

#include <memory>
#include <string>
#include <utility>

#include "communication/stennic/dcrpc/data_channel_interface.h"
#include "communication/stennic/kvoz/kvoz_client.h"
#include "communication/stennic/newapi/session_client/session_client_interface.h"
#include "communication/stennic/root/stennic_internal.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/communication/meetings/captions/captions.pb.h"
#include "protos/wire/communication/meetings/k12vsync/k12v_sync.pb.h"
#include "protos/wire/communication/meetings/reactions/reactions.pb.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"

namespace stennic {

namespace {

constexpr char kMediaSessionCaptionsLabel[] = "captions";
constexpr char kMediaSessionReactionsLabel[] = "reactions";
constexpr char kMediaSessionK12vSyncLabel[] = "k12v-sync";
constexpr char kMediaSessionModifyPath[] = "media_sessions/modify?alt=proto";

using MediaSessionCaptionsRpc = KvozCookieRpc<chat::frontend::tolvanes::MediaSessionModifyRequest,
                                              chat::frontend::tolvanes::MediaSessionModifyResponse>;

// What a language request of the signal-only operations remembers.
struct MediaSessionCaptionsLanguageContext : KvozRpcContext {
  bool enable = false;
  CaptionSupportedLanguage display = CaptionSupportedLanguage();
  CaptionSupportedLanguage spoken = CaptionSupportedLanguage();
};

// What a language request of the operations with a completion remembers.
struct MediaSessionCaptionsCallbackContext : KvozRpcContext {
  absl::AnyInvocable<void(absl::Status) &&> callback;
};

// The session id a captions request names; empty without an active
// signalling connection or while it has no id yet.
std::string MediaSessionCaptionsSessionId(const SignalingConnectionInterface* signaling) {
  return signaling ? signaling->id() : std::string();
}

}  // namespace

absl::Status MediaSession::SetBinauralAudioEnabled(bool enabled) { return internal_->SetBinauralAudioEnabled(enabled); }
absl::Status MediaSession::SetSourcePosition(uint32_t source, const BinauralSourcePosition& position) {
  return internal_->SetSourcePosition(source, position);
}
void MediaSession::ReinitializeAudio() {
  if (IgnoreWhenDisconnected("ReinitializeAudio")) return;
  internal_->ReinitializeAudio();
}
void MediaSession::HandleAudioPlayoutDeviceUpdate(int device_type) {
  if (IgnoreWhenDisconnected("HandleAudioPlayoutDeviceUpdate")) return;
  internal_->SetPlayoutDeviceType(device_type);
}

void MediaSession::set_audio_state(AudioState state) {
  if (IgnoreWhenDisconnected("set_audio_state")) return;
  internal_->SetAudioState(static_cast<int>(state));
}

// Captions.

absl::Status MediaSession::CheckCaptionsPreconditions() const {
  if (!options().allow_captions()) return absl::UnavailableError("Captions are disabled by option.");
  if (captions_action_pending_) return absl::UnavailableError("Captions action already pending.");
  if (MediaSessionCaptionsSessionId(active_signaling_connection()).empty()) {
    return absl::FailedPreconditionError("Media session is not connected.");
  }
  return absl::OkStatus();
}

bool MediaSession::CreateCaptionsDataChannel() {
  RTC_CHECK(active_connection_pair_) << "active_connection_pair_";
  if (caption_processor_) return true;
  RTC_LOG(LS_INFO) << "Creating captions data channel";
  std::unique_ptr<DataChannelInterface> channel =
      active_connection_pair_->media_connection()->CreateDataChannel(kMediaSessionCaptionsLabel, 1);
  if (!channel) {
    RTC_LOG(LS_ERROR) << "Failed to enable captions.";
    return false;
  }
  caption_processor_ = std::make_unique<CaptionProcessor>(std::move(channel));
  caption_processor_->SignalCaptionsEventReceived.connect(this, &MediaSession::OnCaptionsEventReceived);
  return true;
}

std::unique_ptr<KvozRpcInterface> MediaSession::CreateCaptionsLanguageRpc(CaptionSupportedLanguage display,
                                                                         CaptionSupportedLanguage spoken,
                                                                         std::unique_ptr<KvozRpcContext> context) {
  const std::string session_id = MediaSessionCaptionsSessionId(active_signaling_connection());
  RTC_CHECK(!session_id.empty()) << "!session_id.empty()";
  RTC_LOG(LS_INFO) << "Creating captions language session modify rpc for " << session_id;
  auto rpc = std::make_unique<MediaSessionCaptionsRpc>(kMediaSessionModifyPath);
  auto* resource = rpc->mutable_request()->add_resource();
  resource->set_session_id(session_id);
  resource->mutable_caption_config()->set_display_language(static_cast<int32_t>(display));
  resource->mutable_caption_config()->set_spoken_language(static_cast<int32_t>(spoken));
  rpc->set_context(std::move(context));
  return rpc;
}

void MediaSession::SendCaptionsLanguageRequest(bool enable, CaptionSupportedLanguage display,
                                               CaptionSupportedLanguage spoken) {
  auto context = std::make_unique<MediaSessionCaptionsLanguageContext>();
  context->enable = enable;
  context->display = display;
  context->spoken = spoken;
  std::unique_ptr<KvozRpcInterface> rpc = CreateCaptionsLanguageRpc(display, spoken, std::move(context));
  rpc->SignalComplete.connect(this, &MediaSession::OnSetCaptionsLanguageSessionModifyDone);
  internal_->session_client()->UpdateMediaSession(std::move(rpc));
}

void MediaSession::SetCaptionsLanguage(CaptionSupportedLanguage display, CaptionSupportedLanguage spoken) {
  if (IgnoreWhenDisconnected("SetCaptionsLanguage")) return;
  captions_display_language_ = display;
  captions_spoken_language_ = spoken;
  captions_languages_known_ = true;
  // An active pair whose signalling connection has no id yet cannot name
  // the session to modify: that is no active session either.
  if (MediaSessionCaptionsSessionId(active_signaling_connection()).empty()) {
    RTC_LOG(LS_ERROR) << "Failed to set captions languages, no active session.";
    return;
  }
  SendCaptionsLanguageRequest(false, display, spoken);
}

void MediaSession::EnableCaptionsWithLanguage(CaptionSupportedLanguage display, CaptionSupportedLanguage spoken) {
  if (IgnoreWhenDisconnected("EnableCaptionsWithLanguage")) return;
  captions_display_language_ = display;
  captions_spoken_language_ = spoken;
  captions_languages_known_ = true;
  captions_wanted_enabled_ = true;
  if (MediaSessionCaptionsSessionId(active_signaling_connection()).empty()) {
    RTC_LOG(LS_ERROR) << "Failed to set captions languages and enable captions; no active session.";
    SignalCaptionsEnabledChanged(false);
    return;
  }
  SendCaptionsLanguageRequest(true, display, spoken);
}

void MediaSession::SetCaptionsEnabled(bool enabled) {
  if (IgnoreWhenDisconnected("SetCaptionsEnabled")) return;
  if (!options().allow_captions()) {
    RTC_LOG(LS_ERROR) << "Trying to set captions state when allow_captions experiment not enabled";
    SignalCaptionsEnabledChanged(false);
    return;
  }
  if (!active_connection_pair_ || !active_connection_pair_->media_connection()) {
    RTC_LOG(LS_ERROR) << "Failed to change captions state; cloud media connection is null";
    SignalCaptionsEnabledChanged(false);
    return;
  }
  captions_wanted_enabled_ = enabled;
  if (enabled) {
    CreateCaptionsDataChannel();
    SignalCaptionsEnabledChanged(caption_processor_ != nullptr);
    return;
  }
  caption_processor_.reset();
  SignalCaptionsEnabledChanged(false);
}

void MediaSession::EnableCaptions(CaptionSupportedLanguage display, CaptionSupportedLanguage spoken,
                                  CaptionsCallback callback) {
  absl::Status status = CheckCaptionsPreconditions();
  if (!status.ok()) {
    CompleteAsync(std::move(callback), std::move(status));
    return;
  }
  internal_->SetCaptionLanguages(display, spoken);
  auto context = std::make_unique<MediaSessionCaptionsCallbackContext>();
  context->callback = std::move(callback);
  std::unique_ptr<KvozRpcInterface> rpc = CreateCaptionsLanguageRpc(display, spoken, std::move(context));
  rpc->SignalComplete.connect(this, &MediaSession::OnCaptionsLanguageModifyRpcComplete);
  captions_action_pending_ = true;
  internal_->session_client()->UpdateMediaSession(std::move(rpc));
}

void MediaSession::DisableCaptions(CaptionsCallback callback) {
  absl::Status status = CheckCaptionsPreconditions();
  if (!status.ok()) {
    CompleteAsync(std::move(callback), std::move(status));
    return;
  }
  caption_processor_.reset();
  CompleteAsync(std::move(callback), absl::OkStatus());
  SignalCaptionsEnabledChanged(false);
}

void MediaSession::OnSetCaptionsLanguageSessionModifyDone(KvozRpcInterface* rpc, KvozRpcResult result,
                                                          chat::frontend::ClientResponseStatus) {
  auto* context = dynamic_cast<MediaSessionCaptionsLanguageContext*>(rpc->context());
  RTC_CHECK(context) << "context";
  if (result != KvozRpcResult::kSuccess) {
    RTC_LOG(LS_ERROR) << "Failed to set captions language: " << static_cast<int>(result);
    if (context->enable && captions_wanted_enabled_) SignalCaptionsEnabledChanged(false);
    return;
  }
  SignalCaptionsLanguageChanged(context->display, context->spoken, caption_processor_ != nullptr);
  RTC_LOG(LS_INFO) << "Successfully set captions language";
  if (context->enable && captions_wanted_enabled_) SetCaptionsEnabled(true);
}

void MediaSession::OnCaptionsLanguageModifyRpcComplete(KvozRpcInterface* rpc, KvozRpcResult result,
                                                       chat::frontend::ClientResponseStatus response_status) {
  captions_action_pending_ = false;
  auto* context = dynamic_cast<MediaSessionCaptionsCallbackContext*>(rpc->context());
  RTC_CHECK(context) << "context";
  CaptionsCallback callback = std::move(context->callback);
  absl::Status status = KvozRpcResultToStatus(result, response_status);
  if (!status.ok()) {
    RTC_LOG(LS_ERROR) << "Failed to set captions language: " << status.message();
    CompleteAsync(std::move(callback), std::move(status));
    return;
  }
  status = CheckCaptionsPreconditions();
  if (!status.ok()) {
    CompleteAsync(std::move(callback), std::move(status));
    return;
  }
  if (!CreateCaptionsDataChannel()) {
    CompleteAsync(std::move(callback), absl::InternalError("Failed to create captions data channel."));
    return;
  }
  CompleteAsync(std::move(callback), absl::OkStatus());
  const auto& request = static_cast<const chat::frontend::tolvanes::MediaSessionModifyRequest&>(rpc->request());
  chat::frontend::tolvanes::MediaSession::CaptionConfig config;
  if (request.resource_size() > 0) config = request.resource(0).caption_config();
  SignalCaptionsLanguageChanged(static_cast<CaptionSupportedLanguage>(config.display_language()),
                                static_cast<CaptionSupportedLanguage>(config.spoken_language()), true);
  SignalCaptionsEnabledChanged(true);
}

void MediaSession::OnCaptionsEventReceived(const communication::meetings::captions::CaptionsEvent& event) {
  AsyncInvoke([this, copy = event] { SignalCaptionsEvent(copy); });
}

void MediaSession::SetCloudDenoiserEnabled(bool enabled) {
  if (IgnoreWhenDisconnected("SetCloudDenoiserEnabled")) return;
  internal_->SetCloudDenoiserEnabled(enabled);
}
absl::Status MediaSession::SetMobileDenoiserEnabled(bool enabled) {
  if (IgnoreWhenDisconnected("SetMobileDenoiserEnabled")) return absl::InternalError("MediaState is DISCONNECTED");
  return internal_->SetMobileDenoiserEnabled(enabled);
}
void MediaSession::SetCloudBlurRadius(int radius) {
  if (IgnoreWhenDisconnected("SetCloudBlurRadius")) return;
  internal_->SetCloudBlurRadius(radius);
}
void MediaSession::UpdateCaptureResolution(int, int) {}
void MediaSession::SetTolvaneCookie(const chat::frontend::tolvanes::SyncMetadata_TolvaneCookie& cookie) {
  if (KvozClient* client = dependencies_ ? dependencies_->kvoz_client() : nullptr) {
    client->SetCookie(cookie.cookie(), cookie.timestamp());
  }
}

// Reactions and co-activity.

void MediaSession::CreateReactionsProcessor() {
  RTC_CHECK(active_connection_pair_) << "active_connection_pair_";
  RTC_LOG(LS_INFO) << "Creating reactions processor";
  reactions_processor_.reset();
  std::unique_ptr<DataChannelInterface> channel =
      active_connection_pair_->media_connection()->OpenPrenegotiatedDataChannel(kMediaSessionReactionsLabel);
  // A processor without a channel could never work: the operations answer
  // as for a missing one.
  if (!channel) {
    RTC_LOG(LS_ERROR) << "No reactions data channel; reactions stay off for this connection.";
    return;
  }
  reactions_processor_ = std::make_unique<ReactionsProcessor>(std::move(channel));
  reactions_processor_->SignalReactionsEventReceived.connect(this, &MediaSession::OnReactionsEventReceived);
}

void MediaSession::CreateK12vSyncProcessor() {
  RTC_CHECK(active_connection_pair_) << "active_connection_pair_";
  RTC_LOG(LS_INFO) << "Creating CreateK12vSyncProcessor processor";
  k12v_sync_processor_.reset();
  std::unique_ptr<DataChannelInterface> channel =
      active_connection_pair_->media_connection()->OpenPrenegotiatedDataChannel(kMediaSessionK12vSyncLabel);
  if (!channel) {
    RTC_LOG(LS_ERROR) << "No k12v-sync data channel; k12v-sync stays off for this connection.";
    return;
  }
  k12v_sync_processor_ = std::make_unique<K12vSyncProcessor>(std::move(channel));
  k12v_sync_processor_->SignalK12vSyncEventReceived.connect(this, &MediaSession::OnK12vSyncEventReceived);
  RTC_LOG(LS_INFO) << "CreateK12vSyncProcessor was successful";
}

absl::Status MediaSession::SetReactionsEnabled(bool enabled) {
  if (!reactions_processor_) return absl::FailedPreconditionError("Reactions processor does not exist");
  reactions_processor_->set_enabled(enabled && reactions_processor_->has_data_channel());
  return absl::OkStatus();
}

absl::Status MediaSession::SendReaction(const communication::meetings::reactions::Reaction& reaction) {
  if (!active_connection_pair_) return absl::InternalError("Failed to send reaction, no active session");
  if (!reactions_processor_) return absl::InternalError("Failed to send reaction, data channel not open");
  return reactions_processor_->SendReaction(reaction);
}

void MediaSession::OnReactionsEventReceived(
    const communication::meetings::reactions::ReactionsChannelToClient& message) {
  AsyncInvoke([this, copy = message] { SignalReactionsReceived(copy); });
}

absl::Status MediaSession::SetK12vSyncEnabled(bool enabled) {
  if (!k12v_sync_processor_) return absl::FailedPreconditionError("k12v-sync processor does not exist");
  k12v_sync_processor_->set_enabled(enabled);
  return absl::OkStatus();
}

absl::Status MediaSession::SendK12vSyncUpdate(const communication::meetings::k12vsync::ActivityStateUpdate& update) {
  if (!active_connection_pair_) {
    return absl::InternalError("Failed to send the k12v-sync update, k12v-sync processor isn't created.");
  }
  if (!k12v_sync_processor_) return absl::InternalError("Failed to send the k12v-sync update, data channel not open");
  return k12v_sync_processor_->SendUpdate(update);
}

void MediaSession::OnK12vSyncEventReceived(
    const communication::meetings::k12vsync::CoActivityChannelOutbound& message) {
  RTC_LOG(LS_INFO) << "Received a data channel CoActivityChannelOutbound event from another user.";
  AsyncInvoke([this, copy = message.update()] { SignalK12vSyncUpdateReceived(copy); });
}

void MediaSession::SendViewerMessage(std::unique_ptr<communication::media::viewer::ViewerChannelFromClient> message,
                                     const ViewerCallOptions& options, const std::string& request_name,
                                     std::function<void(absl::Status)> callback) {
  // Reachable from the kit at any time: without a pair the request fails
  // instead of stopping the process.
  if (!active_connection_pair_) {
    RTC_LOG(LS_ERROR) << "No active session for " << request_name << ".";
    if (callback) CompleteAsync(std::move(callback), absl::FailedPreconditionError("no active session"));
    return;
  }
  auto* sender = dynamic_cast<ViewerMessageSenderInterface*>(active_connection_pair_->signaling_connection());
  if (!sender) {
    RTC_LOG(LS_ERROR) << "The active session has no viewer channel for " << request_name << ".";
    if (callback) CompleteAsync(std::move(callback), absl::FailedPreconditionError("no viewer channel"));
    return;
  }
  sender->SendViewerMessage(std::move(message), options, request_name, std::move(callback));
}

}  // namespace stennic
