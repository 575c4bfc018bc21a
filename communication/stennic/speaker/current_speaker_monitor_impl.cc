#include "communication/stennic/speaker/current_speaker_monitor_impl.h"

#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <utility>

namespace stennic {
namespace {

// Activity counts (wrapping uint32 arithmetic). A newly heard source enters
// at -1 and reaches 1 in its first pass, so it needs a second audible pass
// to become a candidate; an established one is held at 4, which keeps the
// floor through two silent passes.
constexpr uint32_t kSpeakerNewlyHeard = 0xFFFFFFFFu;
constexpr uint32_t kSpeakerRaise = 2;
constexpr uint32_t kSpeakerEstablished = 4;
constexpr uint32_t kSpeakerSwitchThreshold = 2;

}  // namespace

CurrentSpeakerMonitorImpl::CurrentSpeakerMonitorImpl(MediaSessionInterface* session,
                                                     SpeakerSessionInternals* internals)
    : session_(session), media_session_(session ? internals : nullptr) {
  RTC_CHECK(media_session_);
  session_->SignalAudioLevels.connect(this, &CurrentSpeakerMonitorImpl::OnAudioLevels);
  session_->SignalRemoteAudioSourcesChanged.connect(this, &CurrentSpeakerMonitorImpl::OnRemoteAudioSourcesChanged);
  RTC_CHECK(session_->media_state() == com::zintra::wolk::mediaengines::sdk::MediaState::INITIALIZED)
      << "Can't attach to a running MediaSession.";
}

CurrentSpeakerMonitorImpl::~CurrentSpeakerMonitorImpl() = default;

void CurrentSpeakerMonitorImpl::OnAudioLevels(const std::vector<rtc::scoped_refptr<LocalAudioSourceInterface>>&,
                                              const SourceSet<RemoteAudioSourceInterface>& remote) {
  if (std::optional<uint32_t> server_speaker = media_session_->ServerSideCurrentSpeaker()) {
    SelectServerSideSpeaker(*server_speaker);
    return;
  }
  SelectComputedSpeaker(remote);
}

void CurrentSpeakerMonitorImpl::SelectServerSideSpeaker(uint32_t speaker_ssrc) {
  std::optional<uint32_t> ssrc = media_session_->LookUpSpeakerSsrc(speaker_ssrc);
  if (!ssrc) return;
  rtc::scoped_refptr<RemoteAudioSourceInterface> source = media_session_->GetAudioSourceForSsrc(*ssrc);
  if (!source) return;
  const std::string source_id = media_session_->SourceIdOf(*source);
  if (current_speaker_ && current_speaker_->endpoint_id() == source->endpoint_id() &&
      media_session_->SourceIdOf(*current_speaker_) == source_id) {
    return;
  }
  current_speaker_ = std::move(source);
  RTC_LOG(LS_INFO) << "Server side current speaker changed to " << source_id;
  SignalCurrentSpeakerChanged(current_speaker_);
}

void CurrentSpeakerMonitorImpl::SelectComputedSpeaker(const SourceSet<RemoteAudioSourceInterface>& remote) {
  for (auto& [source, count] : activity_) --count;

  rtc::scoped_refptr<RemoteAudioSourceInterface> best;
  for (const auto& source : remote) {
    if (!source || source->audio_level() == 0) continue;
    auto [it, inserted] = activity_.try_emplace(source, kSpeakerNewlyHeard);
    const uint32_t before = it->second;
    it->second = before + kSpeakerRaise;
    // Just heard for the first time: not yet a candidate.
    if (before == kSpeakerNewlyHeard || before == kSpeakerNewlyHeard - 1) continue;
    if (!best || best->audio_level() < source->audio_level()) best = source;
    it->second = kSpeakerEstablished;
  }
  absl::erase_if(activity_, [](const auto& entry) { return entry.second == 0; });

  auto current = current_speaker_ ? activity_.find(current_speaker_) : activity_.end();
  if (current != activity_.end() && current->second >= kSpeakerSwitchThreshold) return;
  if (!best) return;
  current_speaker_ = std::move(best);
  RTC_LOG(LS_INFO) << "Computed current speaker changed to " << media_session_->SourceIdOf(*current_speaker_);
  SignalCurrentSpeakerChanged(current_speaker_);
}

void CurrentSpeakerMonitorImpl::OnRemoteAudioSourcesChanged(const SourceChangeHint<RemoteAudioSourceInterface>& hint) {
  for (const auto& source : hint.removed) {
    if (source == current_speaker_) current_speaker_ = nullptr;
    activity_.erase(source);
  }
}

}  // namespace stennic
