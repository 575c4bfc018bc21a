#include <gtest/gtest.h>

#include <map>

#include "orvandakit/Services/Participants/testing/FakeParticipant.h"
#include "orvandakit/Services/Participants/ParticipantsManager.h"

namespace {

using participants_testing::FakeParticipant;

class FakeParticipantsManager : public ParticipantsManager {
 public:
  int64_t participantsAndViewersCount() const override { return total; }
  int64_t passiveViewerCount() const override { return viewers; }
  ParticipantRef participant(const std::string& participantID) const override {
    asked.push_back(participantID);
    auto it = byID.find(participantID);
    return it == byID.end() ? nullptr : it->second;
  }

  int64_t total = 0;
  int64_t viewers = 0;
  std::map<std::string, ParticipantRef> byID;
  mutable std::vector<std::string> asked;
};

TEST(ParticipantsManagerTest, HasOnlyPassiveViewers) {
  struct Case {
    int64_t viewers, total;
    bool expected;
  };
  const Case cases[] = {{0, 0, false}, {0, 3, false}, {3, 3, true}, {3, 5, false}};
  FakeParticipantsManager manager;
  for (const Case& c : cases) {
    manager.viewers = c.viewers;
    manager.total = c.total;
    EXPECT_EQ(manager.hasOnlyPassiveViewers(), c.expected) << c.viewers << "/" << c.total;
  }
}

TEST(ParticipantsManagerTest, PairedRoomParticipantAsksOnlyWithADeviceID) {
  FakeParticipantsManager manager;
  auto room = FakeParticipant::make("room");
  manager.byID["room"] = room;
  auto user = FakeParticipant::make("user");

  EXPECT_FALSE(manager.pairedRoomParticipant(*user));
  user->pairedRoomDeviceID_ = "";
  EXPECT_FALSE(manager.pairedRoomParticipant(*user));
  EXPECT_TRUE(manager.asked.empty());

  user->pairedRoomDeviceID_ = "gone";
  EXPECT_FALSE(manager.pairedRoomParticipant(*user));
  user->pairedRoomDeviceID_ = "room";
  EXPECT_EQ(manager.pairedRoomParticipant(*user), room);
  EXPECT_EQ(manager.asked, (std::vector<std::string>{"gone", "room"}));
}

}  // namespace
