// Participant values and the contents of the call's events.

#include <gtest/gtest.h>

#include "protos/wire/chat/frontend/tolvanes/tolvane.pb.h"
#include "protos/wire/chat/frontend/tolvanes/tolvane_message.pb.h"
#include "tolvaneskit/Call/BOJParticipantState.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"
#include "tolvaneskit/Call/BOJTolvaneParticipant.h"

namespace {

TEST(BOJParticipantStateTest, DefaultStateAndCopies) {
  const BOJParticipantState plain;
  EXPECT_FALSE(plain.isAudioMuted() || plain.isVideoMuted() || plain.isCroppable());
  const auto defaults = BOJParticipantState::defaultState();
  EXPECT_TRUE(defaults.isAudioMuted() && defaults.isVideoMuted() && defaults.isCroppable());

  BOJParticipantState copy = defaults;
  copy.audioMuted = false;
  EXPECT_TRUE(defaults.isAudioMuted());
  EXPECT_EQ(copy, (BOJParticipantState{false, true, true}));
  EXPECT_NE(copy, defaults);
}

TEST(BOJTolvaneParticipantTest, ReadsTheMessageAndKeepsItsOwnFlags) {
  chat::frontend::tolvanes::TolvaneParticipant proto;
  proto.set_participant_id("p1");
  proto.set_given_name("Ada");
  proto.set_user_id("");  // present though empty
  BOJTolvaneParticipant participant(proto, true);
  proto.set_participant_id("changed");

  EXPECT_EQ(participant.participantID(), "p1");
  EXPECT_EQ(participant.displayName(), std::nullopt);
  EXPECT_EQ(participant.givenName(), "Ada");
  EXPECT_EQ(participant.userID(), "");
  EXPECT_EQ(participant.avatarURL(), std::nullopt);
  EXPECT_TRUE(participant.isLocalParticipant());
  EXPECT_FALSE(participant.isAudioMuted() || participant.isVideoMuted());
  EXPECT_TRUE(participant.isVideoCroppable());

  participant.setVideoCroppable(false);
  participant.setAudioMuted(true);
  proto.set_display_name("Ada L.");
  participant.setParticipantProto(proto);
  EXPECT_EQ(participant.participantID(), "changed");
  EXPECT_EQ(participant.displayName(), "Ada L.");
  EXPECT_FALSE(participant.isVideoCroppable());
  EXPECT_TRUE(participant.isAudioMuted());
  EXPECT_FALSE(BOJTolvaneParticipant(proto, false).isLocalParticipant());
}

TEST(BOJTolvaneCallEventsContentTest, EventsCarryTheirPayloadAndClass) {
  chat::frontend::tolvanes::TolvaneParticipant proto;
  proto.set_participant_id("p2");
  auto participant = std::make_shared<BOJTolvaneParticipant>(proto, false);
  const BOJTolvaneCallParticipantRemovedEvent removed(nullptr, participant);
  EXPECT_EQ(removed.participant(), participant);

  const BOJTolvaneCallClientDataReceivedEvent clientData(nullptr, "sender", {1, 2, 3});
  EXPECT_EQ(clientData.senderParticipantID(), "sender");
  EXPECT_EQ(clientData.data(), (std::vector<uint8_t>{1, 2, 3}));

  auto message = std::make_shared<chat::frontend::tolvanes::TolvaneMessage>();
  const BOJTolvaneCallTolvaneMessageReceivedEvent chat(nullptr, message);
  EXPECT_EQ(chat.message(), message);

  const BOJTolvaneCallLeftEvent left(nullptr, 31, 0, 12.5);
  EXPECT_EQ(left.endCause(), 31);
  EXPECT_EQ(left.startupEventCode(), 0);
  EXPECT_EQ(left.callLengthSec(), 12.5);

  const BOJTolvaneCallVolumeLevelsUpdatedEvent levels(nullptr, 0.5, {{"p1", 0.25}});
  EXPECT_EQ(levels.localVolumeLevel(), 0.5);
  EXPECT_EQ(levels.remoteVolumeLevels().at("p1"), 0.25);

  const BOJCaptionsLanguageUpdatedEvent languages(nullptr, true, 4, 9);
  EXPECT_TRUE(languages.captionsEnabled());
  EXPECT_EQ(languages.spokenLanguage(), 4);
  EXPECT_EQ(languages.displayLanguage(), 9);

  // Class identity as subscribers see it.
  struct Case {
    const PSEvent& event;
    const PSEventClass& kind;
    bool isKind;
  };
  const BOJTolvaneMediaScreencastStateUpdatedEvent screencast;
  const std::vector<Case> cases = {
      {removed, BOJTolvaneCallParticipantEvent::staticEventClass(), true},
      {removed, BOJTolvaneCallParticipantAddedEvent::staticEventClass(), false},
      {removed, BOJTolvaneCallEvent::staticEventClass(), true},
      {clientData, BOJTolvaneCallEvent::staticEventClass(), true},
      {chat, BOJTolvaneCallEvent::staticEventClass(), true},
      {screencast, BOJTolvaneCallEvent::staticEventClass(), false},
      {screencast, PSEvent::staticEventClass(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.event.eventClass().name) + " as " + c.kind.name);
    EXPECT_EQ(c.event.isKindOfEventClass(c.kind), c.isKind);
  }
}

}  // namespace
