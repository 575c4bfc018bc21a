#include "communication/stennic/speaker/current_speaker_monitor_impl.h"

#include <api/make_ref_counted.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "communication/stennic/testing/fake_media_session.h"
#include "platform/rtc/testing/ManualTaskQueue.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/meeting_id.pb.h"

namespace stennic {
namespace {

using stennic::testing::FakeMediaSession;
using stennic::testing::FakeRemoteAudioSource;

// Backend lookups of the session: speaker SSRC 100..500 map to received
// SSRC 1..5; 1 is A, 2 is a second object with A's key, 3 is B, 4 has no
// source, 5 is D (A's endpoint, another source id). 999 maps to nothing.
class FakeSpeakerInternals : public SpeakerSessionInternals {
 public:
  std::optional<uint32_t> ServerSideCurrentSpeaker() const override { return server_speaker; }
  std::optional<uint32_t> LookUpSpeakerSsrc(uint32_t ssrc) const override {
    if (ssrc % 100 != 0 || ssrc / 100 > 5) return std::nullopt;
    return ssrc / 100;
  }
  rtc::scoped_refptr<RemoteAudioSourceInterface> GetAudioSourceForSsrc(uint32_t ssrc) const override {
    auto it = by_ssrc.find(ssrc);
    return it == by_ssrc.end() ? nullptr : it->second;
  }
  std::string SourceIdOf(const RemoteAudioSourceInterface& source) const override {
    auto it = source_ids.find(&source);
    return it == source_ids.end() ? "" : it->second;
  }

  std::optional<uint32_t> server_speaker;
  std::map<uint32_t, rtc::scoped_refptr<RemoteAudioSourceInterface>> by_ssrc;
  std::map<const RemoteAudioSourceInterface*, std::string> source_ids;
};

class SpeakerMonitorFixture : public sigslot::has_slots<> {
 public:
  SpeakerMonitorFixture() : session_(&queue_) {
    // 'a' is a distinct object with A's key (endpoint and source id).
    for (auto [name, endpoint, id, ssrc] : {std::tuple{'A', "ep1", "a", 1u}, std::tuple{'a', "ep1", "a", 2u},
                                            std::tuple{'B', "ep2", "b", 3u}, std::tuple{'C', "ep3", "c", 0u},
                                            std::tuple{'D', "ep1", "d", 5u}}) {
      auto source = rtc::make_ref_counted<FakeRemoteAudioSource>(endpoint);
      sources_[name] = source;
      names_[source.get()] = name;
      internals_.source_ids[source.get()] = id;
      if (ssrc != 0) internals_.by_ssrc[ssrc] = source;
    }
    monitor_ = std::make_unique<CurrentSpeakerMonitorImpl>(&session_, &internals_);
    monitor_->SignalCurrentSpeakerChanged.connect(this, &SpeakerMonitorFixture::OnSpeaker);
  }

  // Runs one step on the signalling queue and returns the speaker it
  // announced ('-' for none). A step is space-separated tokens: "A3" puts A
  // in the remote set with level 3, "S300" has the connection report speaker
  // SSRC 300, "rm:A" removes A from the session (no audio pass).
  char Step(const std::string& step) {
    fired_ = '-';
    std::istringstream tokens(step);
    SourceSet<RemoteAudioSourceInterface> remote;
    SourceChangeHint<RemoteAudioSourceInterface> hint;
    internals_.server_speaker.reset();
    for (std::string token; tokens >> token;) {
      if (token.rfind("rm:", 0) == 0) {
        hint.removed.insert(sources_.at(token[3]));
      } else if (token[0] == 'S') {
        internals_.server_speaker = std::stoul(token.substr(1));
      } else {
        sources_.at(token[0])->setAudioLevel(std::stof(token.substr(1)));
        remote.insert(sources_.at(token[0]));
      }
    }
    last_remote_ = std::move(remote);
    queue_.PostTask([&] {
      if (!hint.removed.empty()) {
        session_.SignalRemoteAudioSourcesChanged(hint);
      } else {
        session_.SignalAudioLevels({}, last_remote_);
      }
    });
    queue_.runUntilIdle();
    return fired_;
  }

  char CurrentName() const {
    return monitor_->current_speaker() ? names_.at(monitor_->current_speaker().get()) : '-';
  }

  platform::rtc::ManualTaskQueue queue_;
  FakeMediaSession session_;
  FakeSpeakerInternals internals_;
  std::map<char, rtc::scoped_refptr<FakeRemoteAudioSource>> sources_;
  std::map<const RemoteAudioSourceInterface*, char> names_;
  std::unique_ptr<CurrentSpeakerMonitorImpl> monitor_;
  // The remote set of the last pass (debug hash sets vary their order).
  SourceSet<RemoteAudioSourceInterface> last_remote_;

 private:
  void OnSpeaker(const rtc::scoped_refptr<RemoteAudioSourceInterface>& speaker) {
    ASSERT_TRUE(speaker);
    EXPECT_EQ(fired_, '-') << "two announcements in one pass";
    fired_ = names_.at(speaker.get());
  }
  char fired_ = '-';
};

TEST(CurrentSpeakerMonitorTest, AnnouncesSpeakersPerPass) {
  const struct {
    const char* name;
    std::vector<std::string> steps;
    std::string announced;  // one char per step
    char current_at_end;
  } cases[] = {
      {"continuous talker wins in the second pass", {"A1", "A1", "A1"}, "-A-", 'A'},
      {"a one-pass noise never takes the floor", {"C5", "", "C5", "B0"}, "----", '-'},
      {"a silent speaker keeps the floor for two passes",
       {"A1", "A1", "A0 B1", "A0 B1", "A0 B1", "B1"},
       "-A--B-",
       'B'},
      {"an active speaker is not displaced by a louder one", {"A1", "A1 B5", "A1 B9", "A1 B9"}, "-A--", 'A'},
      {"the loudest established source wins", {"A1 B2", "A1 B2"}, "-B", 'B'},
      {"a brief pause keeps the speaker, a new candidate needs two passes",
       {"A1", "A1", "B3", "A1 B3", "A1 B3"},
       "-A---",
       'A'},
      {"removing the speaker clears it silently; next candidate is announced",
       {"A1", "A1", "B1", "rm:A", "B1"},
       "-A--B",
       'B'},
      {"removing a bystander keeps the speaker", {"A1 B1", "A1 B2", "rm:A", "B1"}, "-B--", 'B'},
      {"server verdict wins and repeats are quiet", {"S100 B9", "S100 B9", "S300 A9", "S300"}, "A-B-", 'B'},
      {"same key from another object is no change", {"S100", "S200"}, "A-", 'A'},
      {"same endpoint, other source id is a change", {"S100", "S500"}, "AD", 'D'},
      {"unmapped or unknown server speakers change nothing", {"S999 A1", "S400 A1", "S999"}, "---", '-'},
      // Levels heard during server passes leave no counts: B starts afresh.
      {"server passes do not count activity", {"S100 B1", "S100 B1", "B1", "B1"}, "A--B", 'B'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SpeakerMonitorFixture f;
    std::string announced;
    for (const auto& step : c.steps) announced += f.Step(step);
    EXPECT_EQ(announced, c.announced);
    EXPECT_EQ(f.CurrentName(), c.current_at_end);
  }
}

TEST(CurrentSpeakerMonitorTest, EqualLevelsGoToTheFirstMetInTheSet) {
  SpeakerMonitorFixture f;
  EXPECT_EQ(f.Step("A2 B2"), '-');
  const char fired = f.Step("A2 B2");
  EXPECT_EQ(fired, f.names_.at(f.last_remote_.begin()->get()));
}

TEST(CurrentSpeakerMonitorDeathTest, RefusesARunningSessionOrMissingInternals) {
  platform::rtc::ManualTaskQueue queue;
  FakeMediaSession session(&queue);
  FakeSpeakerInternals internals;
  EXPECT_DEATH(CurrentSpeakerMonitorImpl(&session, nullptr), "media_session_");
  session.Connect(com::zintra::wolk::mediaengines::sdk::MeetingId());
  queue.runUntilIdle();
  ASSERT_NE(session.media_state(), com::zintra::wolk::mediaengines::sdk::MediaState::INITIALIZED);
  EXPECT_DEATH(CurrentSpeakerMonitorImpl(&session, &internals), "Can't attach to a running MediaSession.");
}

}  // namespace
}  // namespace stennic
