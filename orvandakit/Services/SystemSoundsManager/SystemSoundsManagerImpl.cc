#include "orvandakit/Services/SystemSoundsManager/SystemSoundsManagerImpl.h"

#include <algorithm>

#include "app/Concurrency/ProgrammingError.h"
#include "app/Logging/EUKLog.h"

const char* FileExtensionRawValue(FileExtension extension) {
  switch (extension) {
    case FileExtension::caf: return "caf";
    case FileExtension::mp3: return "mp3";
    case FileExtension::wav: return "wav";
  }
  return "caf";
}

SystemSoundsManagerImpl::SystemSoundsManagerImpl(std::shared_ptr<const SystemSoundsManagerImplDependencies> deps)
    : deps_(std::move(deps)) {
  if (!deps_) vantrel::fatalProgrammingError("SystemSoundsManagerImpl requires its dependencies.");
}

SystemSoundsManagerImpl::~SystemSoundsManagerImpl() {
  if (audioPlayer_) audioPlayer_->setDelegate({});
  if (timer_) timer_->invalidate();
}

bool SystemSoundsManagerImpl::isPlaying() const { return timer_ && timer_->isValid(); }

bool SystemSoundsManagerImpl::isRefreshEnabled() const {
  auto flags = deps_->experimentsService();
  return flags && flags->isSystemSoundsRefreshEnabled();
}

void SystemSoundsManagerImpl::playSound(const char* operation, const SoundChoice& choice, int64_t repetitions) {
  EUK_LOG_INFO("SystemSoundsManager: %@()", operation);
  if (isRefreshEnabled()) {
    play(choice.refreshedFile, FileExtension::caf, repetitions);
  } else if (choice.olderFile) {
    play(choice.olderFile, choice.olderExtension, repetitions);
  }
}

void SystemSoundsManagerImpl::playInCallMessageReceived() {
  playSound("playInCallMessageReceived", {"chat_received", "zintra-qem_chat-notification", FileExtension::wav}, 0);
}
void SystemSoundsManagerImpl::playInCallReactionsReceived() {
  playSound("playInCallReactionsReceived",
            {"reactions_received", "zintra-qem_reactions-notification", FileExtension::mp3}, 0);
}
void SystemSoundsManagerImpl::playInCallNotificationSound() {
  playSound("playInCallNotificationSound",
            {"in_call_notification", "zintra-qem_in-call-notification", FileExtension::wav}, 0);
}
void SystemSoundsManagerImpl::playMeetingPublicLivestreamingNotification() {
  playSound("playMeetingPublicLivestreamingNotification",
            {"public_broadcasting_started_en-US", "meetings_public_livestreaming_started_en-US", FileExtension::wav}, 0);
}
void SystemSoundsManagerImpl::playMeetingBroadcastNotification() {
  playSound("playMeetingBroadcastNotification",
            {"broadcasting_started_en-US", "meetings_broadcasting_started_en-US", FileExtension::wav}, 0);
}
void SystemSoundsManagerImpl::playMeetingRecordingNotification() {
  playSound("playMeetingRecordingNotification",
            {"recording_started_en-US", "meetings_recording_started_en-US", FileExtension::wav}, 0);
}
void SystemSoundsManagerImpl::playMeetingTranscriptionNotification() {
  playSound("playMeetingTranscriptionNotification",
            {"transcription_started_en-US", "meetings_transcription_started_en-US", FileExtension::wav}, 0);
}
void SystemSoundsManagerImpl::playMeetingRequestSound() {
  playSound("playMeetingRequestSound", {"knock", "zintra-qem_knock", FileExtension::wav}, 0);
}
void SystemSoundsManagerImpl::playOutgoingRingSound() {
  playSound("playOutgoingRingSound", {"outgoing_ring", "zintra-qem_outgoing-call", FileExtension::wav},
            ringRepeatCount_);
}
void SystemSoundsManagerImpl::playEndCallSound() {
  playSound("playEndCallSound", {"end_call", "zintra-qem_end-call", FileExtension::wav}, 0);
}
void SystemSoundsManagerImpl::playParticipantJoinedSound() {
  playSound("playParticipantJoinedSound", {"join_call", "zintra-qem_join-call", FileExtension::wav}, 0);
}
void SystemSoundsManagerImpl::playPaygateNotificationSound() {
  playSound("playPaygateNotificationSound",
            {"paygate_warning", "zintra-qem_paygate-notification", FileExtension::mp3}, 0);
}
void SystemSoundsManagerImpl::playHandRaiseSound() {
  // Only the refreshed set has this sound; without it nothing, not even a log.
  if (!isRefreshEnabled()) return;
  EUK_LOG_INFO("SystemSoundsManager: playHandRaiseSound()");
  play("hand_raise", FileExtension::caf, 0);
}

std::string SystemSoundsManagerImpl::outgoingRingFileName() const {
  return isRefreshEnabled() ? "outgoing_ring" : "zintra-qem_outgoing-call";
}

void SystemSoundsManagerImpl::stopOutgoingRingSound() {
  EUK_LOG_INFO("SystemSoundsManager: stopOutgoingRingSound()");
  if (playlist_.empty()) return;
  for (size_t i = 0; i < playlist_.size(); ++i) {
    if (playlist_[i].fileName != outgoingRingFileName()) continue;
    if (i == 0) {
      moveToNextFileOrStop();
    } else {
      playlist_.erase(playlist_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return;
  }
}

bool SystemSoundsManagerImpl::maySoundsPlay() {
  if (!ongoingCallMonitorResolved_) {
    ongoingCallMonitor_ = deps_->ongoingCallMonitor();
    ongoingCallMonitorResolved_ = true;
  }
  if (!ongoingCallMonitor_) return true;
  auto callID = ongoingCallMonitor_->ongoingCallID();
  if (!callID) return true;
  return deps_->callParticipationMode(*callID) != systemsounds_deps::CallParticipationMode::companion;
}

void SystemSoundsManagerImpl::play(const std::string& fileName, FileExtension extension, int64_t repetitions) {
  if (!maySoundsPlay()) return;
  EUK_LOG_INFO("SystemSoundsManager: Queueing file: %@.", fileName);
  const std::string extensionText = FileExtensionRawValue(extension);
  auto resources = deps_->resources();
  auto url = resources ? resources->urlForResource(fileName, extensionText) : std::nullopt;
  if (!url) {
    EUK_LOG_ERROR("SystemSoundsManager: No URL found for resource %@.%@.", fileName, extensionText);
    return;
  }
  playlist_.push_back({fileName, *url, repetitions});
  if (timer_ && timer_->isValid()) return;
  playNextFileInPlaylist();
}

void SystemSoundsManagerImpl::playNextFileInPlaylist() {
  if (playlist_.empty()) {
    EUK_LOG_ERROR("SystemSoundsManager: Playlist is empty.");
    return;
  }
  const PlaylistEntry entry = playlist_.front();
  auto factory = deps_->audioPlayerFactory();
  auto player = factory ? factory->makePlayer(entry.url) : nullptr;
  if (!player) {
    EUK_LOG_ERROR("SystemSoundsManager: Could not init player, skipping %@.", entry.fileName);
    moveToNextFileOrStop();
    return;
  }
  EUK_LOG_INFO("SystemSoundsManager: Playing next file: %@", entry.fileName);
  if (audioPlayer_) audioPlayer_->setDelegate({});
  audioPlayer_ = player;
  player->setNumberOfLoops(entry.repetitions);
  player->setDelegate(weak_from_this());
  player->play();
  const double seconds = player->duration() * static_cast<double>(entry.repetitions + 1);

  auto timerService = deps_->timerService();
  if (!timerService) return;
  std::weak_ptr<SystemSoundsManagerImpl> weakSelf = weak_from_this();
  timer_ = timerService->scheduledTimer(seconds, false, [weakSelf, fileName = entry.fileName](auto&) {
    auto self = weakSelf.lock();
    if (!self) return;
    if (!self->playlist_.empty() && self->playlist_.front().fileName == fileName) self->moveToNextFileOrStop();
  });
}

void SystemSoundsManagerImpl::moveToNextFileOrStop() {
  EUK_LOG_INFO("SystemSoundsManager: moveToNextFileOrStop()");
  if (timer_) timer_->invalidate();
  if (audioPlayer_) audioPlayer_->stop();
  if (playlist_.empty()) {
    EUK_LOG_FAULT("SystemSoundsManager: Playlist is empty.");
    // The unexpected-state report: a debug trap point only, production goes on.
    EUK_LOG_INFO("Will go to ResumableAssertDebugTrap");
    return;
  }
  playlist_.erase(playlist_.begin());
  if (!playlist_.empty()) {
    EUK_LOG_INFO("SystemSoundsManager: Proceeding to playing the next file.");
    playNextFileInPlaylist();
  }
}

void SystemSoundsManagerImpl::audioPlayerDidFinishPlaying(SystemSoundsAudioPlayer&, bool) {
  EUK_LOG_INFO("SystemSoundsManager: audioPlayerDidFinishPlaying()");
}

void SystemSoundsManagerImpl::audioPlayerDecodeErrorDidOccur(SystemSoundsAudioPlayer&,
                                                             const std::optional<Error>& error) {
  if (error) {
    EUK_LOG_ERROR("SystemSoundsManager: Failure decoding audio response: %@", error->description());
  } else {
    EUK_LOG_INFO("SystemSoundsManager: audioPlayerDecodeErrorDidOccur()");
  }
}

std::shared_ptr<SystemSoundsManagerImpl> SystemSoundsManagerImplMakeForScope(SRLRegistry& registry,
                                                                             const SRLScopeTagRef& tag0) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(tag0);
  if (!accountID) vantrel::fatalProgrammingError("accountID is required to construct SystemSoundsManagerImpl");
  auto deps = std::static_pointer_cast<SystemSoundsManagerImplDependencies>(registry.internalService(
      &SRLAPIRecord<SystemSoundsManagerImplDependencies>, SRLScopeTagSetCreateWithOneTag(accountID)));
  if (!deps) vantrel::fatalProgrammingError("SystemSoundsManagerImpl requires its dependencies.");
  return std::make_shared<SystemSoundsManagerImpl>(std::move(deps));
}
