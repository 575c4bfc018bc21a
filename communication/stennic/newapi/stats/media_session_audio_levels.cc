#include "communication/stennic/newapi/stats/media_session_audio_levels.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "communication/stennic/levels/audio_levels.h"

namespace stennic {

namespace {

std::atomic<bool> g_no_rtp_header_levels_logged{false};
std::atomic<bool> g_stats_local_level_logged{false};

int StoredAudioLevel(float level) { return std::max(0, static_cast<int>(std::lround(level))); }

}  // namespace

void MediaSessionAudioLevels::ResetImpressionsForTesting() {
  g_no_rtp_header_levels_logged = false;
  g_stats_local_level_logged = false;
}

void MediaSessionAudioLevels::LogImpressionOnce(int32_t impression) {
  std::atomic<bool>& flag =
      impression == kNoRtpHeaderLevelsImpression ? g_no_rtp_header_levels_logged : g_stats_local_level_logged;
  bool expected = false;
  if (!flag.compare_exchange_strong(expected, true)) return;
  if (AnalyticsLogger* logger = session_->analytics_logger()) logger->LogImpression(session_->session_id(), impression);
}

bool MediaSessionAudioLevels::ApplyRemoteLevel(RemoteAudioSourceInterface* source, int level, bool decay) {
  const int previous = StoredAudioLevel(source->audio_level());
  const int next = DecayedAudioLevel(previous, std::max(0, level), decay);
  if (next == previous) return false;
  session_->SetAudioLevel(source, next);
  return true;
}

void MediaSessionAudioLevels::OnAudioLevels(const AudioInfo& info) {
  if (!session_->has_active_connection_pair()) return;
  const auto& options = session_->options();
  const bool decay = options.use_rtp_header_audio_levels() && options.enable_server_side_speaker_switching();
  if (!decay) LogImpressionOnce(kNoRtpHeaderLevelsImpression);

  absl::flat_hash_map<uint32_t, int32_t> levels;
  if (session_->virtual_audio_streams_set()) {
    absl::flat_hash_map<uint32_t, ContributingSource> newest;
    for (auto& [ssrc, sources] : session_->GetContributingSources()) {
      if (!sources.empty()) newest[ssrc] = sources.back();
    }
    if (decay) {
      for (const auto& [ssrc, source] : newest) levels[source.csrc] = RtpAudioLevelToScale(source.audio_level.value_or(0));
    } else {
      for (const auto& [ssrc, level] : info.remote_levels) {
        auto it = newest.find(ssrc);
        if (it != newest.end()) levels[it->second.csrc] = level;
      }
    }
  } else {
    levels = info.remote_levels;
  }

  std::vector<rtc::scoped_refptr<LocalAudioSourceInterface>> changed_local;
  rtc::scoped_refptr<LocalAudioSourceInterface> local = session_->local_audio_source();
  const std::optional<int> post_denoiser =
      options.use_post_denoiser_audio_levels() ? session_->GetPostDenoiserLevel() : std::nullopt;
  if (local && post_denoiser) {
    const int reported = *post_denoiser == 4 ? 9 : 2 * *post_denoiser;
    const int previous = StoredAudioLevel(local->audio_level());
    const int next = DecayedAudioLevel(previous, std::max(0, reported), /*decay=*/true);
    if (next != previous) {
      session_->SetAudioLevel(local.get(), next);
      changed_local.push_back(local);
    }
  } else if (local && !options.use_audio_levels_from_apmz3()) {
    LogImpressionOnce(kStatsLocalLevelImpression);
    const int next = std::max(0, info.local_level);
    if (next != StoredAudioLevel(local->audio_level())) {
      session_->SetAudioLevel(local.get(), next);
      changed_local.push_back(local);
    }
  }

  SourceSet<RemoteAudioSourceInterface> not_reported = audible_;
  SourceSet<RemoteAudioSourceInterface> changed_remote;
  SourceSet<RemoteAudioSourceInterface> now_audible;
  auto apply = [&](const rtc::scoped_refptr<RemoteAudioSourceInterface>& source, int level) {
    if (ApplyRemoteLevel(source.get(), level, decay)) changed_remote.insert(source);
    if (StoredAudioLevel(source->audio_level()) != 0) now_audible.insert(source);
  };
  for (const auto& [id, level] : levels) {
    rtc::scoped_refptr<RemoteAudioSourceInterface> source = session_->GetAudioSourceForSsrc(id);
    if (!source) continue;
    not_reported.erase(source);
    apply(source, level);
  }
  // Sources that went quiet fade (with decay) instead of keeping their level.
  for (const auto& source : not_reported) apply(source, 0);
  audible_ = std::move(now_audible);

  if (!changed_local.empty() || !changed_remote.empty()) SignalAudioLevelsChanged(changed_local, changed_remote);
}

}  // namespace stennic
