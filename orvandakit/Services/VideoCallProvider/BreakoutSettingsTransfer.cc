// Carrying the user's settings from one breakout room to the next.

#include <string>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Services/VideoCallProvider/VideoCallProviderImpl.h"

namespace {

const char* moveText(bool autoMoved) { return autoMoved ? "auto-move" : "user-initiated-move"; }

}  // namespace

void VideoCallProviderImpl::transferSettingsOnBreakoutSessionChange(const CallContextRef& from,
                                                                    const CallContextRef& to, bool autoMoved) {
  auto& environment = *deps_.environment;
  auto newMuteState = environment.muteState(*to);
  if (!from) {
    EUK_LOG_ERROR(
        "VideoCallProvider: joining breakout conference - but ongoingCallContext EMPTY! type of move to room: %@.",
        std::string(moveText(autoMoved)));
    // Moved by the host into a room: arrive muted.
    if (autoMoved && newMuteState) {
      newMuteState->setIsAudioEnabledByUser(false);
      newMuteState->setVideoStateChosenByUser(VideoState::muted());
    }
  } else {
    if (auto oldMuteState = environment.muteState(*from); oldMuteState && newMuteState) {
      newMuteState->setIsAudioEnabledByUser(oldMuteState->isAudioEnabledByUser() && !autoMoved);
      newMuteState->setVideoStateChosenByUser(autoMoved ? VideoState::muted()
                                                        : oldMuteState->videoStateChosenByUser());
    } else if (autoMoved && newMuteState) {
      newMuteState->setIsAudioEnabledByUser(false);
      newMuteState->setVideoStateChosenByUser(VideoState::muted());
    }
    to->setIsUsingCaptions(from->isUsingCaptions());
    to->setShouldPlaySoundOnJoin(from->shouldPlaySoundOnJoin());
    auto oldState = environment.callState(*from);
    auto newState = environment.callState(*to);
    if (oldState && newState) {
      newState->setParticipationMode(oldState->participationMode());
      newState->setShouldStartInOnTheGoMode(oldState->shouldStartInOnTheGoMode());
    }
  }
  const bool audio = newMuteState && newMuteState->isAudioEnabledByUser();
  const std::string video = newMuteState ? newMuteState->videoStateChosenByUser().description()
                                         : VideoState::muted().description();
  EUK_LOG_INFO(
      "VideoCallProvider: joining breakout conference with isAudioEnabledByUser:%@, videoStateChosenByUser:%@,type "
      "of move to room: %@.",
      std::string(audio ? "true" : "false"), video, std::string(moveText(autoMoved)));
}
