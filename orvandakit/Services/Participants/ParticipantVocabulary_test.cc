#include <gtest/gtest.h>

#include "orvandakit/Services/Participants/AccessibilityText.h"
#include "orvandakit/Services/Participants/testing/FakeParticipant.h"
#include "orvandakit/Services/Participants/ParticipantDisplayName.h"
#include "orvandakit/Services/Participants/ParticipantEvents.h"
#include "orvandakit/Services/Participants/ParticipantRole.h"
#include "orvandakit/Services/Participants/ParticipationMode.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using participants_testing::FakeParticipant;
using Format = ParticipantDisplayName::AnonymousCallerFormat;
using Name = ParticipantDisplayName::ParticipantName;
using Phone = ParticipantDisplayName::PhoneNumber;
using Anonymous = ParticipantDisplayName::Anonymous;
using R = ParticipantRole;

const std::string kLRE = "\u202A";
const std::string kPDF = "\u202C";

TEST(ParticipantRoleTest, CasesAndNamesFollowDeclarationOrder) {
  const char* names[] = {"presenting", "pinned",      "loudest",   "local",    "handRaised",
                         "away",       "video",       "uncroppable", "fullScreen", "companion",
                         "minimized",  "passiveViewer", "localPairedRoom", "pairable", "dontWatch"};
  ASSERT_EQ(kAllParticipantRoles.size(), std::size(names));
  for (size_t i = 0; i < kAllParticipantRoles.size(); ++i) {
    EXPECT_EQ(static_cast<size_t>(kAllParticipantRoles[i]), i);
    EXPECT_EQ(ParticipantRoleCaseName(kAllParticipantRoles[i]), names[i]);
  }
  EXPECT_EQ(ParticipantRoleSetDescription({R::video, R::local}), "[local, video]");
  EXPECT_EQ(ParticipantRoleSetDescription({}), "[]");
  EXPECT_EQ(kAllParticipationModes[0], ParticipationMode::fullCall);
  EXPECT_EQ(kAllParticipationModes[1], ParticipationMode::companion);
}

TEST(ParticipantRoleTest, QueriesReadTheCurrentRoles) {
  struct Case {
    ParticipantRoleSet roles;
    bool localPresenter, remotePresenterFullScreen, minimized, passive;
  };
  const Case cases[] = {
      {{}, false, false, false, false},
      {{R::local, R::presenting}, true, false, false, false},
      {{R::presenting, R::fullScreen}, false, true, false, false},
      {{R::presenting, R::fullScreen, R::local}, true, false, false, false},
      {{R::minimized, R::passiveViewer}, false, false, true, true},
  };
  for (const Case& c : cases) {
    auto p = FakeParticipant::make("p", c.roles);
    SCOPED_TRACE(ParticipantRoleSetDescription(c.roles));
    EXPECT_EQ(p->isLocalPresenter(), c.localPresenter);
    EXPECT_EQ(p->isRemotePresenterInFullScreen(), c.remotePresenterFullScreen);
    EXPECT_EQ(p->isMinimized(), c.minimized);
    EXPECT_EQ(p->isPassiveViewer(), c.passive);
  }
  auto p = FakeParticipant::make("p");
  EXPECT_FALSE(p->isPinned());
  p->roles_ = {R::pinned, R::dontWatch};
  EXPECT_TRUE(p->isPinned());
  EXPECT_TRUE(p->isDontWatch());
}

TEST(ParticipantDisplayNameTest, TextsByTypeFormatAndCompanion) {
  struct Case {
    ParticipantDisplayName::NameType type;
    std::optional<Format> format;
    bool companion;
    std::string text;
  };
  const Case cases[] = {
      {Name{"Alice"}, std::nullopt, false, "Alice"},
      {Name{"Alice"}, Format::an, true, "Alice (Companion)"},
      {Phone{"+1 650"}, std::nullopt, true, kLRE + "+1 650" + kPDF},
      {Anonymous{}, std::nullopt, true, ""},
      {Anonymous{}, Format::an, true, "an unverified caller"},
      {Anonymous{}, Format::the, false, "the unverified caller"},
      {Anonymous{}, Format::capitalized, false, "Unverified caller"},
      {Anonymous{}, Format::general, false, "unverified caller"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParticipantDisplayName(c.type).text(c.format, c.companion), c.text);
  }
  EXPECT_TRUE(ParticipantDisplayName(Anonymous{}).isEmpty());
  EXPECT_TRUE(ParticipantDisplayName(Name{""}).isEmpty());
  EXPECT_FALSE(ParticipantDisplayName(Phone{""}).isEmpty());  // the directional marks remain
}

TEST(ParticipantDisplayNameTest, AccessibilityTexts) {
  EXPECT_EQ(ParticipantDisplayName(Name{"Alice"}).accessibilityText(false), "Alice");
  EXPECT_EQ(ParticipantDisplayName(Name{"Alice"}).accessibilityText(true), "Alice using companion");
  EXPECT_EQ(ParticipantDisplayName(Anonymous{}).accessibilityText(true), "Unverified caller");
  EXPECT_EQ(ParticipantDisplayName(Phone{"+1 650-555-0100"}).accessibilityText(true),
            " +1 6 5 0 5 5 5 0 1 0 0 ");
}

TEST(ParticipantDisplayNameTest, EqualityByType) {
  EXPECT_EQ(ParticipantDisplayName(Name{"A"}), ParticipantDisplayName(Name{"A"}));
  EXPECT_NE(ParticipantDisplayName(Name{"A"}), ParticipantDisplayName(Phone{"A"}));
  EXPECT_NE(ParticipantDisplayName(Phone{"1"}), ParticipantDisplayName(Phone{"2"}));
  EXPECT_EQ(ParticipantDisplayName(Anonymous{}), ParticipantDisplayName(Anonymous{}));
}

TEST(AccessibilityTextTest, PhoneNumberReading) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", ""},
      {"12", "1 2"},
      {"*31#", "*3 1 "},
      {"a1", " 1"},
      {"\u00e91", " 1"},  // a two-byte character is one space
      {kLRE + "9" + kPDF, " 9 "},
  };
  for (const Case& c : cases) EXPECT_EQ(accessibility_text::phoneNumberForScreenReader(c.in), c.out) << c.in;
}

TEST(ParticipantPropertiesTest, PronounsAndPairedRoomDevice) {
  auto p = FakeParticipant::make("p");
  EXPECT_FALSE(p->hasPronouns());
  EXPECT_FALSE(p->accessiblePronouns());
  p->pronouns_ = "";
  EXPECT_FALSE(p->hasPronouns());
  p->pronouns_ = "she/her";
  ASSERT_TRUE(p->accessiblePronouns());
  EXPECT_EQ(*p->accessiblePronouns(), (accessibility_text::SpokenText{"she/her", "en-US"}));
  EXPECT_FALSE(p->hasPairedRoomDevice());
  p->pairedRoomDeviceID_ = "";
  EXPECT_FALSE(p->hasPairedRoomDevice());
  p->pairedRoomDeviceID_ = "room";
  EXPECT_TRUE(p->hasPairedRoomDevice());
}

TEST(ParticipantEventsTest, RolesChangedIsTheSymmetricDifference) {
  ParticipantRolesChangedEvent event({R::local, R::video}, {R::local, R::pinned});
  EXPECT_EQ(event.changedRoles(), (ParticipantRoleSet{R::pinned, R::video}));
  EXPECT_TRUE(event.didChange({R::pinned}));
  EXPECT_TRUE(event.didChange({R::away, R::video}));
  EXPECT_FALSE(event.didChange({R::away}));
  EXPECT_FALSE(event.didChange({}));
  EXPECT_TRUE(ParticipantRolesChangedEvent({R::away}, {R::away}).changedRoles().empty());
}

TEST(ParticipantEventsTest, SubscribersOfTheParticipantReceiveItsEvents) {
  auto publisher = FakeParticipant::make("p");
  auto subscriber = std::make_shared<PSObject>();
  std::vector<bool> muted;
  int volumeEvents = 0;
  publisher->addSubscriber<ParticipantIsAudioMutedChangedEvent>(
      subscriber, [&](PSObject&, const ParticipantIsAudioMutedChangedEvent& e) { muted.push_back(e.isMuted()); });
  publisher->addSubscriber<ParticipantVolumeLevelChangedEvent>(
      subscriber, [&](PSObject&, const ParticipantVolumeLevelChangedEvent&) { ++volumeEvents; });
  publisher->publishEvent(std::make_shared<ParticipantIsAudioMutedChangedEvent>(true));
  publisher->publishEvent(std::make_shared<ParticipantIsVideoMutedChangedEvent>(false));
  publisher->publishEvent(std::make_shared<ParticipantIsAudioMutedChangedEvent>(false));
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_EQ(muted, (std::vector<bool>{true, false}));
  EXPECT_EQ(volumeEvents, 0);
}

}  // namespace
