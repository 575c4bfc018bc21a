#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/PubSub/PubSubTestSupport.h"
#include "orvandakit/Services/SystemSoundsManager/SystemSoundsManagerImpl.h"
#include "orvandakit/Services/TimerService/TimerServiceImpl.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using namespace std::chrono_literals;
using platform::dispatch::MainRunLoop;
using systemsounds_deps::CallParticipationMode;

struct Flags : systemsounds_deps::SystemSoundsFlags {
  bool refresh = true;
  bool isSystemSoundsRefreshEnabled() const override { return refresh; }
};

struct CallMonitor : systemsounds_deps::OngoingCallMonitor {
  std::optional<std::string> call;
  std::optional<std::string> ongoingCallID() const override { return call; }
};

// Every file exists unless listed as missing.
struct Resources : systemsounds_deps::SystemSoundsResources {
  std::set<std::string> missing;
  std::optional<std::filesystem::path> urlForResource(const std::string& name,
                                                      const std::string& extension) const override {
    if (missing.count(name)) return std::nullopt;
    return std::filesystem::path("/sounds") / (name + "." + extension);
  }
};

// Players of fixed durations; records what was started.
struct Players : SystemSoundsAudioPlayerFactory {
  struct Player : SystemSoundsAudioPlayer {
    double seconds = 1;
    int64_t loops = -1;
    bool stopped = false;
    void setNumberOfLoops(int64_t n) override { loops = n; }
    void setDelegate(std::weak_ptr<SystemSoundsAudioPlayerDelegate>) override {}
    bool play() override { return true; }
    void stop() override { stopped = true; }
    double duration() const override { return seconds; }
  };
  std::map<std::string, double> durations;  // by file name with extension
  std::set<std::string> broken;
  std::vector<std::string> started;
  std::vector<std::shared_ptr<Player>> players;

  std::shared_ptr<SystemSoundsAudioPlayer> makePlayer(const std::filesystem::path& file) override {
    const std::string name = file.filename().string();
    if (broken.count(name)) return nullptr;
    auto player = std::make_shared<Player>();
    if (durations.count(name)) player->seconds = durations[name];
    started.push_back(name);
    players.push_back(player);
    return player;
  }
};

struct Deps : SystemSoundsManagerImplDependencies {
  const EUKAccountIDRef& accountID() const override { return account; }
  std::optional<CallParticipationMode> callParticipationMode(const std::string&) const override { return mode; }
  std::shared_ptr<systemsounds_deps::SystemSoundsFlags> experimentsService() const override { return flags; }
  std::shared_ptr<systemsounds_deps::OngoingCallMonitor> ongoingCallMonitor() const override { return monitor; }
  std::shared_ptr<systemsounds_deps::TimerService> timerService() const override { return timers; }
  std::shared_ptr<SystemSoundsAudioPlayerFactory> audioPlayerFactory() const override { return players; }
  std::shared_ptr<systemsounds_deps::SystemSoundsResources> resources() const override { return files; }

  EUKAccountIDRef account = EUKTumoAccountID::accountIDWithTumoID("acct");
  CallParticipationMode mode = CallParticipationMode::fullCall;
  std::shared_ptr<Flags> flags = std::make_shared<Flags>();
  std::shared_ptr<CallMonitor> monitor = std::make_shared<CallMonitor>();
  std::shared_ptr<TimerServiceImpl> timers = std::make_shared<TimerServiceImpl>();
  std::shared_ptr<Players> players = std::make_shared<Players>();
  std::shared_ptr<Resources> files = std::make_shared<Resources>();
};

class SystemSoundsManagerTest : public ::testing::Test {
 protected:
  void advance(platform::dispatch::Duration by) {
    (*clock).advance(by);
    MainRunLoop::runUntilIdle();
  }
  std::vector<std::string> playlistNames() const {
    std::vector<std::string> names;
    for (const auto& entry : manager->playlist()) names.push_back(entry.url.filename().string());
    return names;
  }

  platform::dispatch::ScopedManualClock clock;
  std::shared_ptr<Deps> deps = std::make_shared<Deps>();
  std::shared_ptr<SystemSoundsManagerImpl> manager = std::make_shared<SystemSoundsManagerImpl>(deps);
};

TEST_F(SystemSoundsManagerTest, FlagChoosesTheSoundSet) {
  using Play = void (SystemSoundsManagerImpl::*)();
  struct Case {
    Play play;
    const char* refreshed;
    const char* older;  // nullptr: no sound
  };
  const Case cases[] = {
      {&SystemSoundsManagerImpl::playInCallMessageReceived, "chat_received.caf", "zintra-qem_chat-notification.wav"},
      {&SystemSoundsManagerImpl::playInCallReactionsReceived, "reactions_received.caf",
       "zintra-qem_reactions-notification.mp3"},
      {&SystemSoundsManagerImpl::playInCallNotificationSound, "in_call_notification.caf",
       "zintra-qem_in-call-notification.wav"},
      {&SystemSoundsManagerImpl::playMeetingPublicLivestreamingNotification, "public_broadcasting_started_en-US.caf",
       "meetings_public_livestreaming_started_en-US.wav"},
      {&SystemSoundsManagerImpl::playMeetingBroadcastNotification, "broadcasting_started_en-US.caf",
       "meetings_broadcasting_started_en-US.wav"},
      {&SystemSoundsManagerImpl::playMeetingRecordingNotification, "recording_started_en-US.caf",
       "meetings_recording_started_en-US.wav"},
      {&SystemSoundsManagerImpl::playMeetingTranscriptionNotification, "transcription_started_en-US.caf",
       "meetings_transcription_started_en-US.wav"},
      {&SystemSoundsManagerImpl::playMeetingRequestSound, "knock.caf", "zintra-qem_knock.wav"},
      {&SystemSoundsManagerImpl::playOutgoingRingSound, "outgoing_ring.caf", "zintra-qem_outgoing-call.wav"},
      {&SystemSoundsManagerImpl::playEndCallSound, "end_call.caf", "zintra-qem_end-call.wav"},
      {&SystemSoundsManagerImpl::playParticipantJoinedSound, "join_call.caf", "zintra-qem_join-call.wav"},
      {&SystemSoundsManagerImpl::playPaygateNotificationSound, "paygate_warning.caf",
       "zintra-qem_paygate-notification.mp3"},
      {&SystemSoundsManagerImpl::playHandRaiseSound, "hand_raise.caf", nullptr},
  };
  for (bool refresh : {true, false}) {
    deps->flags->refresh = refresh;
    for (const auto& c : cases) {
      deps->players->started.clear();
      ((*manager).*(c.play))();
      advance(60s);  // long enough for the 21 plays of the ring
      const char* expected = refresh ? c.refreshed : c.older;
      if (expected) {
        EXPECT_EQ(deps->players->started, std::vector<std::string>{expected}) << c.refreshed;
      } else {
        EXPECT_TRUE(deps->players->started.empty()) << c.refreshed;
      }
      EXPECT_TRUE(manager->playlist().empty());
    }
  }
}

TEST_F(SystemSoundsManagerTest, SoundsWaitForThePlayingSoundsTimer) {
  deps->players->durations["knock.caf"] = 2;
  manager->playMeetingRequestSound();
  manager->playEndCallSound();
  EXPECT_EQ(deps->players->started, std::vector<std::string>{"knock.caf"});
  EXPECT_EQ(playlistNames(), (std::vector<std::string>{"knock.caf", "end_call.caf"}));
  advance(1999ms);
  EXPECT_EQ(deps->players->started.size(), 1u);
  advance(1ms);
  EXPECT_EQ(deps->players->started, (std::vector<std::string>{"knock.caf", "end_call.caf"}));
  advance(1s);
  EXPECT_TRUE(manager->playlist().empty());
  EXPECT_FALSE(manager->isPlaying());
}

TEST_F(SystemSoundsManagerTest, RingPlaysTwentyOneTimesUnlessStopped) {
  deps->players->durations["outgoing_ring.caf"] = 1.5;
  manager->playOutgoingRingSound();
  ASSERT_EQ(deps->players->players.size(), 1u);
  EXPECT_EQ(deps->players->players[0]->loops, 20);
  advance(31499ms);
  EXPECT_TRUE(manager->isPlaying());
  advance(1ms);
  EXPECT_FALSE(manager->isPlaying());

  manager->playOutgoingRingSound();
  manager->playEndCallSound();
  manager->stopOutgoingRingSound();
  ASSERT_EQ(deps->players->players.size(), 3u);
  EXPECT_TRUE(deps->players->players[1]->stopped);  // the playing ring
  EXPECT_EQ(playlistNames(), std::vector<std::string>{"end_call.caf"});
  EXPECT_EQ(deps->players->started.back(), "end_call.caf");
}

TEST_F(SystemSoundsManagerTest, StoppingAWaitingRingLeavesThePlayingSound) {
  manager->playMeetingRequestSound();
  manager->playOutgoingRingSound();
  manager->stopOutgoingRingSound();
  EXPECT_EQ(playlistNames(), std::vector<std::string>{"knock.caf"});
  EXPECT_TRUE(manager->isPlaying());
  EXPECT_FALSE(deps->players->players[0]->stopped);
}

TEST_F(SystemSoundsManagerTest, StopLooksForTheRingOfTheSetChosenNow) {
  manager->playOutgoingRingSound();
  deps->flags->refresh = false;
  manager->stopOutgoingRingSound();
  EXPECT_EQ(playlistNames(), std::vector<std::string>{"outgoing_ring.caf"});
}

TEST_F(SystemSoundsManagerTest, CompanionDevicesQueueNothing) {
  deps->monitor->call = "call-1";
  deps->mode = CallParticipationMode::companion;
  manager->playEndCallSound();
  manager->playHandRaiseSound();
  EXPECT_TRUE(manager->playlist().empty());
  deps->mode = CallParticipationMode::fullCall;
  manager->playEndCallSound();
  EXPECT_EQ(playlistNames(), std::vector<std::string>{"end_call.caf"});
}

TEST_F(SystemSoundsManagerTest, MissingFilesAndBrokenPlayersAreSkipped) {
  deps->files->missing = {"knock"};
  deps->players->broken = {"end_call.caf"};
  pubsub_test::ScopedLogCapture logs;
  manager->playMeetingRequestSound();
  EXPECT_TRUE(manager->playlist().empty());
  manager->playParticipantJoinedSound();
  manager->playEndCallSound();
  manager->playInCallMessageReceived();
  advance(1s);  // join_call ends; end_call cannot play and is skipped
  EXPECT_EQ(deps->players->started, (std::vector<std::string>{"join_call.caf", "chat_received.caf"}));
  bool loggedMissing = false, loggedSkip = false;
  for (const auto& line : logs.lines()) {
    loggedMissing |= line.text == "SystemSoundsManager: No URL found for resource knock.caf.";
    loggedSkip |= line.text == "SystemSoundsManager: Could not init player, skipping end_call.";
  }
  EXPECT_TRUE(loggedMissing);
  EXPECT_TRUE(loggedSkip);
}

TEST(SystemSoundsWaveTest, DurationComesFromTheHeader) {
  auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  std::string fmt = std::string("fmt ") + le32(16) + std::string(8, '\0') + le32(8000) + std::string(4, '\0');
  std::string wave = "RIFF" + le32(0) + "WAVE" + fmt + "data" + le32(4000) + std::string(4000, '\0');
  EXPECT_DOUBLE_EQ(*SystemSoundsWaveDuration(wave), 0.5);
  EXPECT_FALSE(SystemSoundsWaveDuration("RIFF"));
  EXPECT_FALSE(SystemSoundsWaveDuration("RIFF" + le32(0) + "WAVE" + "data" + le32(4)));  // no format chunk
}

}  // namespace
