#include "orvandakit/Services/ParticipantsManager/ParticipantImpl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Logging/EUKLogMessage.h"
#include "app/Logging/EUKLogMultiplexer.h"
#include "app/PubSub/PubSubTestSupport.h"
#include "orvandakit/Services/ParticipantsManager/testing/ParticipantEventLog.h"

namespace {

using participants_manager_testing::ParticipantEventLog;
using R = ParticipantRole;
using Name = ParticipantDisplayName::ParticipantName;

ParticipantImpl::Arguments argumentsFor(std::string id, std::string name = "Ana") {
  ParticipantImpl::Arguments a;
  a.id = std::move(id);
  a.displayName = std::make_shared<ParticipantDisplayName>(Name{std::move(name)});
  a.isVideoMuted = true;
  return a;
}

TEST(ParticipantImplTest, InitialRolesFollowTheConstructionFlags) {
  struct Case {
    const char* label;
    bool local, videoMuted, handRaised, away, pairable, viewerMeetings, joiningAsViewer;
    ParticipationMode mode;
    MeetingRole meetingRole;
    ParticipantRoleSet expected;
  };
  const Case cases[] = {
      {"local with video and hand", true, false, true, false, false, false, false, ParticipationMode::fullCall,
       MeetingRole::contributor, {R::local, R::video, R::handRaised}},
      {"remote viewer, viewer meetings on", false, true, false, false, false, true, false,
       ParticipationMode::fullCall, MeetingRole::viewer, {R::passiveViewer}},
      {"remote viewer, viewer meetings off", false, true, false, false, false, false, true,
       ParticipationMode::fullCall, MeetingRole::viewer, {}},
      {"local viewer, joining as viewer off", true, true, false, false, false, true, false,
       ParticipationMode::fullCall, MeetingRole::viewer, {R::local}},
      {"local viewer, joining as viewer on", true, true, false, false, false, true, true,
       ParticipationMode::fullCall, MeetingRole::viewer, {R::local, R::passiveViewer}},
      {"remote contributor, viewer meetings on", false, true, false, false, false, true, true,
       ParticipationMode::fullCall, MeetingRole::contributor, {}},
      {"away pairable companion", false, true, false, true, true, false, false, ParticipationMode::companion,
       MeetingRole::contributor, {R::away, R::companion, R::pairable}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto a = argumentsFor("device-1");
    a.isLocal = c.local;
    a.isVideoMuted = c.videoMuted;
    a.isHandRaised = c.handRaised;
    a.isAway = c.away;
    a.isPairable = c.pairable;
    a.isJoinViewerEnabledMeetingEnabled = c.viewerMeetings;
    a.isJoiningAsPassiveViewerEnabled = c.joiningAsViewer;
    a.participationMode = c.mode;
    a.meetingRole = c.meetingRole;
    ParticipantImpl p(a);
    EXPECT_EQ(p.roles(), c.expected);
    EXPECT_EQ(p.isVideoMuted(), c.videoMuted);
    EXPECT_EQ(p.isHandRaised(), c.handRaised);
  }
}

TEST(ParticipantImplTest, FreshParticipantDefaults) {
  auto a = argumentsFor("device-1");
  a.isMicrophoneAccessAuthorized = false;
  ParticipantImpl p(a);
  EXPECT_EQ(p.leftReason(), ParticipantLeftReason::unknown);
  EXPECT_EQ(p.volumeLevel(), 0);
  EXPECT_TRUE(p.isUsingFrontCamera());
  EXPECT_EQ(p.avatarSize(), 32.0);
  EXPECT_TRUE(p.isMicrophoneBlocked());
  EXPECT_TRUE(p.childParticipantIDs().empty());
}

TEST(ParticipantImplTest, RoleChangesAreAnnouncedExceptForTheLocalRole) {
  auto p = std::make_shared<ParticipantImpl>(argumentsFor("device-1"));
  ParticipantEventLog log(*p);

  p->addRole(R::video);
  p->addRole(R::video);
  p->removeRole(R::handRaised);
  EXPECT_THAT(log.take(), testing::ElementsAre("roles [] -> [video]"));

  // An equal set is still a write and is announced.
  p->setRoles({R::video});
  EXPECT_THAT(log.take(), testing::ElementsAre("roles [video] -> [video]"));

  // Any write that touches the local role stays silent, whatever else changed.
  p->setRoles({R::video, R::local, R::presenting});
  p->removeRole(R::local);
  EXPECT_THAT(log.take(), testing::IsEmpty());
  EXPECT_EQ(p->roles(), (ParticipantRoleSet{R::video, R::presenting}));
}

TEST(ParticipantImplTest, VideoMutedIsTheAbsenceOfTheVideoRole) {
  auto p = std::make_shared<ParticipantImpl>(argumentsFor("device-1"));
  ParticipantEventLog log(*p);

  p->setIsVideoMuted(true);
  EXPECT_THAT(log.take(), testing::IsEmpty());

  p->setIsVideoMuted(false);
  EXPECT_THAT(log.take(), testing::ElementsAre("roles [] -> [video]", "videoMuted false"));
  p->setIsVideoMuted(true);
  EXPECT_THAT(log.take(), testing::ElementsAre("roles [video] -> []", "videoMuted true"));

  // Changing the role directly announces only the role change.
  p->addRole(R::video);
  EXPECT_THAT(log.take(), testing::ElementsAre("roles [] -> [video]"));
  EXPECT_FALSE(p->isVideoMuted());
}

TEST(ParticipantImplTest, MediaStateChangesAreAnnouncedOnlyWhenTheValueChanges) {
  auto p = std::make_shared<ParticipantImpl>(argumentsFor("device-1"));
  ParticipantEventLog log(*p);
  p->setIsAudioMuted(false);
  p->setVolumeLevel(0);
  p->setIsUsingFrontCamera(true);
  EXPECT_THAT(log.take(), testing::IsEmpty());

  p->setIsAudioMuted(true);
  p->setVolumeLevel(7);
  p->setVolumeLevel(7);
  p->setIsUsingFrontCamera(false);
  EXPECT_THAT(log.take(), testing::ElementsAre("audioMuted true", "volume 7", "frontCamera false"));
}

TEST(ParticipantImplTest, ChildParticipantIDsAreSentOnlyWhenTheyChange) {
  auto p = std::make_shared<ParticipantImpl>(argumentsFor("room"));
  p->setChildParticipantIDs({"before-anyone-listened"});
  std::vector<std::set<std::string>> sent;
  auto token = p->childParticipantDidChange()->subscribe([&](const std::set<std::string>& ids) { sent.push_back(ids); });
  p->setChildParticipantIDs({"before-anyone-listened"});
  p->setChildParticipantIDs({"a", "b"});
  p->setChildParticipantIDs({"b", "a"});
  p->setChildParticipantIDs({});
  EXPECT_EQ(sent, (std::vector<std::set<std::string>>{{"a", "b"}, {}}));
}

TEST(ParticipantImplTest, HostIsHostOrCohost) {
  for (MeetingRole role : kAllMeetingRoles) {
    auto a = argumentsFor("device-1");
    a.meetingRole = role;
    ParticipantImpl p(a);
    EXPECT_EQ(p.isHost(), role == MeetingRole::host || role == MeetingRole::cohost) << static_cast<int>(role);
  }
}

TEST(ParticipantImplTest, AccessibilityLabelNamesTheParticipantAndTheMicrophoneState) {
  struct Case {
    const char* label;
    bool local, audioMuted, microphoneAuthorized;
    std::string name;
    std::string expected;
  };
  const Case cases[] = {
      {"local, muted, blocked", true, true, false, "Ana", "You, Microphone blocked"},
      {"local, unmuted, blocked", true, false, false, "Ana", "You, Microphone blocked"},
      {"local, muted, allowed", true, true, true, "Ana", "You, Muted"},
      {"remote, muted, blocked", false, true, false, "Ana", "Ana, Muted"},
      {"remote, unmuted", false, false, true, "Ana", "Ana"},
      // Names are never formats: placeholders print as written.
      {"hostile name", false, true, true, "%@ {0} 'x' %s", "%@ {0} 'x' %s, Muted"},
      {"empty name, muted", false, true, true, "", ", Muted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto a = argumentsFor("device-1", c.name);
    a.isLocal = c.local;
    a.isAudioMuted = c.audioMuted;
    a.isMicrophoneAccessAuthorized = c.microphoneAuthorized;
    ParticipantImpl p(a);
    EXPECT_EQ(p.accessibilityLabel(), c.expected);
    p.setAccessibilityLabel("ignored");
    EXPECT_EQ(p.accessibilityLabel(), c.expected);
  }

  auto a = argumentsFor("device-1");
  a.displayName = std::make_shared<ParticipantDisplayName>(ParticipantDisplayName::Anonymous{});
  EXPECT_EQ(ParticipantImpl(a).accessibilityLabel(), "Unverified caller");
}

TEST(ParticipantImplTest, DebugDescriptionShowsOnlyTheEndOfTheID) {
  struct Case {
    std::string id;
    bool local, passiveViewer;
    ParticipantDisplayName::NameType name;
    std::string expected;
  };
  const Case cases[] = {
      {"abcdefghij", true, true, Name{"Ana"}, "ParticipantImpl(id: cdefghij, name: Ana, isLocal: true, isPassiveViewer: true)"},
      {"abcde", false, false, Name{"Ana"}, "ParticipantImpl(id: abcde, name: Ana, isLocal: false)"},
      {"12345678", false, false, ParticipantDisplayName::Anonymous{}, "ParticipantImpl(id: 12345678, name: , isLocal: false)"},
      {"", false, false, Name{"%s{"}, "ParticipantImpl(id: , name: %s{, isLocal: false)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto a = argumentsFor(c.id);
    a.displayName = std::make_shared<ParticipantDisplayName>(c.name);
    a.isLocal = c.local;
    a.meetingRole = c.passiveViewer ? MeetingRole::viewer : MeetingRole::contributor;
    a.isJoiningAsPassiveViewerEnabled = c.passiveViewer;
    ParticipantImpl p(a);
    EXPECT_EQ(p.debugDescription(), c.expected);
  }
}

TEST(ParticipantImplTest, AvatarURLsAreKeptOnlyWhenHTTPS) {
  struct Case {
    std::optional<std::string> url;
    bool kept;
  };
  const Case cases[] = {
      {std::nullopt, true},
      {"https://avatars.example/a.png", true},
      {"HTTPS://avatars.example/a.png", true},
      {"http://avatars.example/a.png", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"", false},
      {" https://avatars.example/a.png", false},
  };
  pubsub_test::ScopedLogCapture capture;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url.value_or("(none)"));
    auto a = argumentsFor("device-1");
    a.avatarURL = c.url;
    ParticipantImpl p(a);
    EXPECT_EQ(p.avatarURL(), c.kept ? c.url : std::nullopt);

    ParticipantImpl later(argumentsFor("device-2"));
    later.setAvatarURL(c.url);
    EXPECT_EQ(later.avatarURL(), c.kept ? c.url : std::nullopt);
  }
}

TEST(ParticipantImplTest, DroppedAvatarIsLoggedWithTheDeviceIDClassified) {
  struct Recorder : EUKSyncLogger {
    void logWithMessage(const std::shared_ptr<EUKLogMessage>& message) override { messages.push_back(message); }
    std::vector<std::shared_ptr<EUKLogMessage>> messages;
  };
  auto recorder = std::make_shared<Recorder>();
  EUKLogMultiplexer::sharedInstance()->addSyncLogger(recorder);
  auto a = argumentsFor("device-secret");
  a.avatarURL = "http://avatars.example/a.png";
  ParticipantImpl p(a);
  EUKLogMultiplexer::sharedInstance()->removeSyncLogger(recorder);

  bool found = false;
  for (const auto& message : recorder->messages) {
    const std::string text = message->formattedString().value_or("");
    if (text.find("ParticipantImpl: ignored an avatar URL") != 0) continue;
    found = true;
    EXPECT_EQ(text.find("http://"), std::string::npos);
    ASSERT_TRUE(message->safeParameters().has_value());
    EXPECT_EQ(message->safeParameters()->at(0)->type(), EUKSafeParameterTypeServerKnownUserData);
  }
  EXPECT_TRUE(found);
}

}  // namespace
