// In-call requests: each is forwarded to the media session on the
// signalling thread, and dropped (or answered with failure) once the session
// has been reset.

#include <utility>

#include "app/Logging/EUKLog.h"
#include "protos/wire/chat/frontend/tolvanes/sync_metadata.pb.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"
#include "protos/wire/communication/meetings/k12vsync/k12v_sync.pb.h"
#include "protos/wire/communication/meetings/reactions/reactions.pb.h"
#include "tolvaneskit/Categories/BOJErrorCategories.h"
#include "tolvaneskit/Signaling/BOJTolvaneSignaling.h"
#include "tolvaneskit/Signaling/BOJTolvaneSignalingPrivate.h"
#include "tolvaneskit/Signaling/Thread/BOJSharedSignalingThread.h"
#include "tolvaneskit/System/BOJSystemMonitor.h"

namespace {

const char* BOJSignalingAudioStateName(int32_t state) {
  switch (state) {
    case 0:
      return "send and receive";
    case 1:
      return "send only";
    case 2:
      return "disabled";
    default:
      return "unknown";
  }
}

const char* BOJSignalingTrueFalse(bool value) { return value ? "True" : "False"; }

// Runs |request| on the signalling thread with the session; a completion
// that cannot be served (object gone or reset) gets |onGone|.
void BOJSignalingPostRequest(BOJSharedSignalingThread& thread, std::weak_ptr<BOJTolvaneSignaling> weak,
                             std::function<void(BOJTolvaneSignaling&, stennic::MediaSessionInterface&)> request,
                             std::function<void()> onGone = nullptr) {
  thread.execute([weak = std::move(weak), request = std::move(request), onGone = std::move(onGone)] {
    auto self = weak.lock();
    stennic::MediaSessionInterface* session = self && !self->isStennicReset() ? self->mediaSession() : nullptr;
    if (!session) {
      if (onGone) onGone();
      return;
    }
    request(*self, *session);
  });
}

void BOJSignalingAnswer(const BOJTolvaneSignaling::ErrorCompletion& completion, const absl::Status& status) {
  if (!completion) return;
  if (status.ok()) {
    completion(std::nullopt);
  } else {
    completion(BOJErrorFromStatus(status));
  }
}

std::function<void()> BOJSignalingGoneAnswer(BOJTolvaneSignaling::ErrorCompletion completion) {
  if (!completion) return nullptr;
  return [completion = std::move(completion)] { completion(BOJTolvaneSignaling::signalingGoneError()); };
}

}  // namespace

// ---- Local mute ----

void BOJTolvaneSignaling::muteVideo(bool muted) {
  if (localParticipantID().empty()) {
    EUK_LOG_INFO("The local participant isn't in the call yet. Skipping request to mute video.");
    return;
  }
  if (!muted && d_->media) d_->media->start();
  d_->post([muted](BOJTolvaneSignaling& self) { self.d_->signalLocalMuteForMediaType(1, muted); });
}

void BOJTolvaneSignaling::muteAudio(bool muted) {
  if (localParticipantID().empty()) {
    EUK_LOG_INFO("The local participant isn't in the call yet. Skipping request to mute audio.");
    return;
  }
  d_->post([muted](BOJTolvaneSignaling& self) { self.d_->signalLocalMuteForMediaType(0, muted); });
}

void BOJTolvaneSignaling::Private::signalLocalMuteForMediaType(int32_t mediaType, bool muted) {
  stennic::MediaSessionInterface* session = owner->isStennicReset() ? nullptr : mediaSessionPointer.load();
  if (!session) return;
  const bool video = mediaType == 1;
  // Each kind is muted on its own source: a session without an audio source
  // still mutes its video, and the other way round.
  rtc::scoped_refptr<stennic::LocalVideoSourceInterface> videoSource;
  rtc::scoped_refptr<stennic::LocalAudioSourceInterface> audioSource;
  if (video) {
    auto sources = session->local_video_sources();
    if (!sources.empty()) videoSource = sources.front();
    if (!videoSource) return;
  } else {
    audioSource = session->local_audio_source();
    if (!audioSource) return;
  }
  const std::string localID = owner->localParticipantID();
  editParticipantState(localID, [video, muted](BOJParticipantState& state) {
    if (video) {
      state.videoMuted = muted;
    } else {
      state.audioMuted = muted;
    }
  });
  if (video) {
    videoSource->set_muted(muted);
  } else {
    audioSource->set_muted(muted);
  }
  if (auto d = lockedDelegate()) d->didChangeMuteStateForParticipantID(localID, mediaType, muted);
}

// ---- Audio state ----

void BOJTolvaneSignaling::setAudioState(int32_t state, BoolCompletion completion) {
  BoolCompletion gone;
  if (completion) gone = completion;
  BOJSignalingPostRequest(
      *d_->thread, weak_from_this(),
      [state, completion = std::move(completion)](BOJTolvaneSignaling&, stennic::MediaSessionInterface& session) {
        EUK_LOG_INFO("Setting audio state to %@", BOJSignalingAudioStateName(state));
        session.set_audio_state(static_cast<stennic::AudioState>(state));
        if (completion) completion(true);
      },
      gone ? std::function<void()>([gone] { gone(false); }) : nullptr);
}

void BOJTolvaneSignaling::muteIncomingAudioPlayout(bool muted, BoolCompletion completion) {
  EUK_LOG_INFO("Setting mute incoming audio playout to %d", muted ? 1 : 0);
  setAudioState(muted ? 1 : 0, std::move(completion));
}

// ---- Video requests and capture ----

void BOJTolvaneSignaling::beginVideoRequestGroup() {
  BOJSignalingPostRequest(*d_->thread, weak_from_this(),
                          [](BOJTolvaneSignaling&, stennic::MediaSessionInterface& s) { s.BeginVideoRequestGroup(); });
}

void BOJTolvaneSignaling::endVideoRequestGroup() {
  BOJSignalingPostRequest(*d_->thread, weak_from_this(),
                          [](BOJTolvaneSignaling&, stennic::MediaSessionInterface& s) { s.EndVideoRequestGroup(); });
}

void BOJTolvaneSignaling::captureResolutionDidChange(double width, double height) {
  const int w = static_cast<int>(width);
  const int h = static_cast<int>(height);
  BOJSignalingPostRequest(*d_->thread, weak_from_this(),
                          [w, h](BOJTolvaneSignaling& self, stennic::MediaSessionInterface& s) {
                            s.UpdateCaptureResolution(w, h);
                            if (self.d_->systemMonitor) self.d_->systemMonitor->SetCaptureResolution(w, h);
                          });
}

void BOJTolvaneSignaling::systemPressureStateDidChange(std::optional<BOJCaptureSystemPressureState> state) {
  BOJSignalingPostRequest(*d_->thread, weak_from_this(),
                          [state](BOJTolvaneSignaling& self, stennic::MediaSessionInterface&) {
                            if (self.d_->systemMonitor) self.d_->systemMonitor->SetSystemPressureState(state);
                          });
}

// ---- Cookie, captions, denoisers, blur ----

void BOJTolvaneSignaling::setTolvaneCookie(const chat::frontend::tolvanes::SyncMetadata_TolvaneCookie& cookie) {
  BOJSignalingPostRequest(*d_->thread, weak_from_this(),
                          [cookie](BOJTolvaneSignaling&, stennic::MediaSessionInterface& s) {
                            // The cookie itself is a secret: only its time stamp is logged.
                            EUK_LOG_INFO("Setting tolvane cookie = %@",
                                         "{timestamp: " + std::to_string(cookie.timestamp()) + "}");
                            s.SetTolvaneCookie(cookie);
                          });
}

void BOJTolvaneSignaling::setCaptionsEnabled(bool enabled) {
  BOJSignalingPostRequest(*d_->thread, weak_from_this(),
                          [enabled](BOJTolvaneSignaling&, stennic::MediaSessionInterface& s) {
                            s.SetCaptionsEnabled(enabled);
                          });
}

void BOJTolvaneSignaling::setCaptionDisplayLanguage(int32_t displayLanguage, int32_t spokenLanguage) {
  BOJSignalingPostRequest(*d_->thread, weak_from_this(),
                          [displayLanguage, spokenLanguage](BOJTolvaneSignaling&, stennic::MediaSessionInterface& s) {
                            s.SetCaptionsLanguage(static_cast<stennic::CaptionSupportedLanguage>(displayLanguage),
                                                  static_cast<stennic::CaptionSupportedLanguage>(spokenLanguage));
                          });
}

void BOJTolvaneSignaling::enableCaptionsWithDisplayLanguage(int32_t displayLanguage, int32_t spokenLanguage) {
  BOJSignalingPostRequest(
      *d_->thread, weak_from_this(),
      [displayLanguage, spokenLanguage](BOJTolvaneSignaling&, stennic::MediaSessionInterface& s) {
        s.EnableCaptionsWithLanguage(static_cast<stennic::CaptionSupportedLanguage>(displayLanguage),
                                     static_cast<stennic::CaptionSupportedLanguage>(spokenLanguage));
      });
}

void BOJTolvaneSignaling::setCloudDenoiserEnabled(bool enabled) {
  BOJSignalingPostRequest(*d_->thread, weak_from_this(),
                          [enabled](BOJTolvaneSignaling&, stennic::MediaSessionInterface& s) {
                            s.SetCloudDenoiserEnabled(enabled);
                          });
}

void BOJTolvaneSignaling::setMobileDenoiserEnabled(bool enabled, ErrorCompletion completion) {
  auto gone = BOJSignalingGoneAnswer(completion);
  BOJSignalingPostRequest(
      *d_->thread, weak_from_this(),
      [enabled, completion = std::move(completion)](BOJTolvaneSignaling&, stennic::MediaSessionInterface& s) {
        BOJSignalingAnswer(completion, s.SetMobileDenoiserEnabled(enabled));
      },
      std::move(gone));
}

void BOJTolvaneSignaling::setCloudBackgroundBlurRadius(int32_t radius) {
  EUK_LOG_INFO("Setting cloud blur radius %d", radius);
  BOJSignalingPostRequest(*d_->thread, weak_from_this(),
                          [radius](BOJTolvaneSignaling&, stennic::MediaSessionInterface& s) {
                            s.SetCloudBlurRadius(radius);
                          });
}

// ---- Reactions, viewer RPCs, co-activity ----

void BOJTolvaneSignaling::setReactionsEnabled(bool enabled, ErrorCompletion completion) {
  EUK_LOG_INFO("Setting reactions enabled: %@", BOJSignalingTrueFalse(enabled));
  auto gone = BOJSignalingGoneAnswer(completion);
  BOJSignalingPostRequest(
      *d_->thread, weak_from_this(),
      [enabled, completion = std::move(completion)](BOJTolvaneSignaling&, stennic::MediaSessionInterface& s) {
        BOJSignalingAnswer(completion, s.SetReactionsEnabled(enabled));
      },
      std::move(gone));
}

void BOJTolvaneSignaling::sendReaction(const communication::meetings::reactions::Reaction& reaction,
                                       ErrorCompletion completion) {
  auto gone = BOJSignalingGoneAnswer(completion);
  BOJSignalingPostRequest(
      *d_->thread, weak_from_this(),
      [reaction, completion = std::move(completion)](BOJTolvaneSignaling&, stennic::MediaSessionInterface& s) {
        BOJSignalingAnswer(completion, s.SendReaction(reaction));
      },
      std::move(gone));
}

void BOJTolvaneSignaling::sendViewerRpcRequest(const communication::media::viewer::ViewerRpcRequest& request,
                                               const std::string& message, ErrorCompletion completion) {
  communication::media::viewer::ViewerChannelFromClient channel;
  *channel.mutable_rpc_request() = request;
  auto gone = BOJSignalingGoneAnswer(completion);
  BOJSignalingPostRequest(
      *d_->thread, weak_from_this(),
      [channel = std::move(channel), message, completion = std::move(completion)](
          BOJTolvaneSignaling&, stennic::MediaSessionInterface& s) {
        s.SendViewerMessage(std::make_unique<communication::media::viewer::ViewerChannelFromClient>(channel),
                            stennic::ViewerCallOptions(), message,
                            [completion](absl::Status status) { BOJSignalingAnswer(completion, status); });
      },
      std::move(gone));
}

void BOJTolvaneSignaling::setK12vSyncEnabled(bool enabled, ErrorCompletion completion) {
  EUK_LOG_INFO("Setting k12v-sync enabled: %@", BOJSignalingTrueFalse(enabled));
  auto gone = BOJSignalingGoneAnswer(completion);
  BOJSignalingPostRequest(
      *d_->thread, weak_from_this(),
      [enabled, completion = std::move(completion)](BOJTolvaneSignaling&, stennic::MediaSessionInterface& s) {
        BOJSignalingAnswer(completion, s.SetK12vSyncEnabled(enabled));
      },
      std::move(gone));
}

void BOJTolvaneSignaling::sendK12vSyncUpdate(const communication::meetings::k12vsync::ActivityStateUpdate& update,
                                             ErrorCompletion completion) {
  auto gone = BOJSignalingGoneAnswer(completion);
  BOJSignalingPostRequest(
      *d_->thread, weak_from_this(),
      [update, completion = std::move(completion)](BOJTolvaneSignaling&, stennic::MediaSessionInterface& s) {
        BOJSignalingAnswer(completion, s.SendK12vSyncUpdate(update));
      },
      std::move(gone));
}

void BOJTolvaneSignaling::sendViewerLeaveRequestIfNeeded() {
  {
    std::lock_guard lock(mutex_);
    if (!d_->isLivestream) return;
  }
  communication::media::viewer::ViewerRpcRequest request;
  request.mutable_leave();
  sendViewerRpcRequest(request, "Requesting viewer leave.", [](const std::optional<Error>& error) {
    EUK_LOG_INFO("Left livestream %@", error ? "with error" : "successfully");
  });
}

// ---- Screen cast (main queue) ----

void BOJTolvaneSignaling::Private::handleScreencastStateUpdatedEvent() {
  post([](BOJTolvaneSignaling& self) {
    stennic::MediaSessionInterface* session = self.mediaSession();
    if (!session) return;
    auto sources = session->local_video_sources();
    if (!sources.empty() && sources.front()) sources.front()->UpdateScreencastState();
  });
}
