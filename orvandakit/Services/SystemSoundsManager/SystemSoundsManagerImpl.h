#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/SystemSoundsManager/SystemSoundsManager.h"
#include "orvandakit/Services/SystemSoundsManager/SystemSoundsManagerDeps.h"

class SRLBindingsModuleBuilder;

// The sound file types.
enum class FileExtension { caf = 0, mp3 = 1, wav = 2 };
const char* FileExtensionRawValue(FileExtension extension);

// One playlist per account: the first entry plays, later ones wait. The end
// of a sound is its expected playing time (duration x (repetitions + 1)), as
// measured by a timer, not the player's callback. Main thread only.
class SystemSoundsManagerImpl : public SystemSoundsManager,
                                public SystemSoundsAudioPlayerDelegate,
                                public std::enable_shared_from_this<SystemSoundsManagerImpl> {
 public:
  struct PlaylistEntry {
    std::string fileName;
    std::filesystem::path url;
    int64_t repetitions = 0;
  };
  static constexpr int64_t kRingRepeatCount = 20;

  explicit SystemSoundsManagerImpl(std::shared_ptr<const SystemSoundsManagerImplDependencies> deps);
  ~SystemSoundsManagerImpl() override;

  void playInCallMessageReceived() override;
  void playInCallReactionsReceived() override;
  void playInCallNotificationSound() override;
  void playMeetingPublicLivestreamingNotification() override;
  void playMeetingBroadcastNotification() override;
  void playMeetingRecordingNotification() override;
  void playMeetingTranscriptionNotification() override;
  void playMeetingRequestSound() override;
  void playOutgoingRingSound() override;
  void stopOutgoingRingSound() override;
  void playEndCallSound() override;
  void playParticipantJoinedSound() override;
  void playPaygateNotificationSound() override;
  void playHandRaiseSound() override;

  void audioPlayerDidFinishPlaying(SystemSoundsAudioPlayer& player, bool successfully) override;
  void audioPlayerDecodeErrorDidOccur(SystemSoundsAudioPlayer& player, const std::optional<Error>& error) override;

  const std::vector<PlaylistEntry>& playlist() const { return playlist_; }
  bool isPlaying() const;

 private:
  struct SoundChoice {
    const char* refreshedFile;             // caf
    const char* olderFile;                 // nullptr: no sound without the flag
    FileExtension olderExtension;
  };
  void playSound(const char* operation, const SoundChoice& choice, int64_t repetitions);
  bool isRefreshEnabled() const;
  bool maySoundsPlay();
  void play(const std::string& fileName, FileExtension extension, int64_t repetitions);
  void playNextFileInPlaylist();
  void moveToNextFileOrStop();
  std::string outgoingRingFileName() const;

  std::vector<PlaylistEntry> playlist_;
  const std::shared_ptr<const SystemSoundsManagerImplDependencies> deps_;
  std::shared_ptr<systemsounds_deps::OngoingCallMonitor> ongoingCallMonitor_;
  bool ongoingCallMonitorResolved_ = false;
  const int64_t ringRepeatCount_ = kRingRepeatCount;
  std::shared_ptr<SystemSoundsAudioPlayer> audioPlayer_;
  std::shared_ptr<systemsounds_deps::TimerProtocol> timer_;
};

std::shared_ptr<SystemSoundsManagerImpl> SystemSoundsManagerImplMakeForScope(SRLRegistry& registry,
                                                                             const SRLScopeTagRef& tag0);

SRL_IMPLEMENTATION(SystemSoundsManagerImpl, SRLScopeTypeAccount, SRLLifetimeMemoized, SystemSoundsManager) {
  return SystemSoundsManagerImplMakeForScope(context.registry(), SRLScopeTagSetTagForIndex(context.tags(), 0));
}

// Binds the manager and its dependencies object.
void TUOAddSystemSoundsManagerBindings(SRLBindingsModuleBuilder& builder);
