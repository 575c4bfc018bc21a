#include "orvandakit/Services/ParticipantsManager/ManagedParticipantsCollection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orvandakit/Services/ParticipantsManager/ParticipantImpl.h"

namespace {

using R = ParticipantRole;
using Collection = ManagedParticipantsCollection<ParticipantImpl>;

ParticipantImplRef make(const std::string& id, ParticipantRoleSet roles = {}) {
  ParticipantImpl::Arguments a;
  a.id = id;
  a.displayName = std::make_shared<ParticipantDisplayName>(ParticipantDisplayName::ParticipantName{id});
  a.isVideoMuted = true;
  auto p = std::make_shared<ParticipantImpl>(a);
  p->setRoles(std::move(roles));
  return p;
}

std::vector<std::string> ids(const std::vector<ParticipantImplRef>& participants) {
  std::vector<std::string> result;
  for (const auto& p : participants) result.push_back(p->id());
  return result;
}

std::string name(int i) { return "p" + std::to_string(i); }

// Names p<first> .. p<last>, in that order (descending when first > last).
std::vector<std::string> names(int first, int last) {
  std::vector<std::string> result;
  for (int i = first; first <= last ? i <= last : i >= last; first <= last ? ++i : --i) result.push_back(name(i));
  return result;
}

class CollectionTest : public testing::Test {
 protected:
  // Adds p0 .. p<count-1> as remote participants with |roles|.
  std::vector<ParticipantImplRef> addRemote(int count, ParticipantRoleSet roles = {R::video}) {
    std::vector<ParticipantImplRef> added;
    for (int i = 0; i < count; ++i) {
      added.push_back(make(name(i), roles));
      collection.add(added.back());
    }
    return added;
  }
  void pin(const ParticipantImplRef& p) {
    p->addRole(R::pinned);
    collection.updatePinned(p);
  }
  void raiseHand(const ParticipantImplRef& p) {
    p->addRole(R::handRaised);
    collection.updateHandRaised(p);
  }
  std::vector<std::string> prioritized() { return ids(collection.prioritized()); }

  Collection collection{17, false};
};

TEST_F(CollectionTest, LimitTakesTheEndOfTheVideoPartitionLastFirst) {
  addRemote(30);
  EXPECT_EQ(prioritized(), names(29, 13));
}

TEST_F(CollectionTest, PinnedComeFirstInPinOrderUpToTheLimit) {
  auto all = addRemote(30);
  for (int i : {27, 29, 28}) pin(all[i]);
  std::vector<std::string> expected = {"p27", "p29", "p28"};
  for (int i = 26; i >= 13; --i) expected.push_back(name(i));
  EXPECT_EQ(prioritized(), expected);

  Collection many{17, false};
  std::vector<ParticipantImplRef> pinned;
  for (int i = 0; i < 20; ++i) {
    pinned.push_back(make(name(i), {R::pinned, R::video}));
    many.add(pinned.back());
  }
  EXPECT_EQ(ids(many.prioritized()), names(0, 16));
}

TEST_F(CollectionTest, RoleHoldersFollowPinsOnceEach) {
  auto all = addRemote(5);
  auto local = make("me", {R::local, R::video});
  collection.add(local);
  collection.assignRole(R::presenting, "p1");
  collection.assignRole(R::loudest, "p1");
  pin(all[1]);
  pin(all[3]);
  collection.assignRole(R::fullScreen, "me");
  // p1: pinned, presenting and loudest, listed once at its pinned place;
  // the local participant enters only through a role.
  EXPECT_THAT(prioritized(), testing::ElementsAre("p1", "p3", "me", "p4", "p2", "p0"));
  collection.unassignRole(R::fullScreen);
  EXPECT_THAT(prioritized(), testing::Not(testing::Contains("me")));
}

TEST_F(CollectionTest, RaisedHandsComeMostRecentFirstAfterTheRoleHolders) {
  Collection small{4, false};
  auto a = make("a"), b = make("b"), c = make("c"), d = make("d", {R::video}), e = make("e", {R::video});
  for (const auto& p : {a, b, c, d, e}) small.add(p);
  small.assignRole(R::loudest, "e");
  for (const auto& p : {a, b, c}) {
    p->addRole(R::handRaised);
    small.updateHandRaised(p);
  }
  EXPECT_EQ(ids(small.handRaised()), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(ids(small.prioritized()), (std::vector<std::string>{"e", "c", "b", "a"}));
  b->removeRole(R::handRaised);
  small.updateHandRaised(b);
  EXPECT_EQ(ids(small.prioritized()), (std::vector<std::string>{"e", "c", "a", "d"}));
  EXPECT_EQ(small.handRaisedCount(), 2);
}

TEST(CollectionPairingTest, RoomStandsInForItsHandRaisingCompanions) {
  for (bool pairing : {false, true}) {
    SCOPED_TRACE(pairing ? "pairing" : "no pairing");
    Collection collection{17, pairing};
    auto room = make("room", {R::pairable});
    auto companion = make("companion", {R::companion});
    companion->setPairedRoomDeviceID("room");
    auto companionWithVideo = make("companion-video", {R::companion, R::video});
    companionWithVideo->setPairedRoomDeviceID("room");
    auto other = make("other");
    for (const auto& p : {room, companion, companionWithVideo, other}) collection.add(p);
    room->setChildParticipantIDs({"companion", "companion-video"});
    for (const auto& p : {companionWithVideo, companion}) {
      p->addRole(R::handRaised);
      collection.updateHandRaised(p);
    }
    collection.invalidatePrioritized();
    const std::vector<std::string> expected =
        pairing ? std::vector<std::string>{"room", "companion-video", "other"}
                : std::vector<std::string>{"companion", "companion-video", "other", "room"};
    EXPECT_EQ(ids(collection.prioritized()), expected);
    EXPECT_EQ(ids(collection.pairable()), (std::vector<std::string>{"room"}));
    EXPECT_EQ(ids(collection.remoteCompanionParticipants()),
              (std::vector<std::string>{"companion", "companion-video"}));
  }
}

TEST_F(CollectionTest, ViewersAndCompanionsWithoutVideoEnterOnlyWhenPutForward) {
  auto viewer = make("viewer", {R::passiveViewer, R::video});
  auto companion = make("companion", {R::companion});
  auto plain = make("plain");
  for (const auto& p : {viewer, companion, plain}) collection.add(p);
  EXPECT_THAT(prioritized(), testing::ElementsAre("plain"));

  collection.assignRole(R::loudest, "companion");
  EXPECT_THAT(prioritized(), testing::ElementsAre("companion", "plain"));
  pin(viewer);
  EXPECT_THAT(prioritized(), testing::ElementsAre("viewer", "companion", "plain"));
  // Loudness alone keeps them out once the role has moved on.
  collection.assignRole(R::loudest, "plain");
  EXPECT_THAT(prioritized(), testing::ElementsAre("viewer", "plain"));

  collection.unmarkPassiveViewer(viewer);
  viewer->removeRole(R::pinned);
  collection.updatePinned(viewer);
  EXPECT_THAT(prioritized(), testing::ElementsAre("plain", "viewer"));
  collection.markPassiveViewer(viewer);
  EXPECT_TRUE(viewer->isPassiveViewer());
  EXPECT_THAT(prioritized(), testing::ElementsAre("plain"));
}

TEST_F(CollectionTest, PartitionsPutVideoLastAndRefileOnUpdate) {
  auto all = addRemote(4, {});
  all[1]->addRole(R::video);
  collection.updatePartition(all[1]);
  all[3]->addRole(R::video);
  collection.updatePartition(all[3]);
  // Turned on later: front of the video partition, taken after the others.
  EXPECT_EQ(ids(collection.remote()), (std::vector<std::string>{"p0", "p2", "p3", "p1"}));
  EXPECT_EQ(prioritized(), (std::vector<std::string>{"p1", "p3", "p2", "p0"}));

  all[1]->addRole(R::dontWatch);
  collection.updatePartition(all[1]);
  EXPECT_EQ(ids(collection.remote()), (std::vector<std::string>{"p0", "p2", "p1", "p3"}));
  EXPECT_EQ(prioritized(), (std::vector<std::string>{"p3", "p1", "p2", "p0"}));
}

TEST(PartitionedArrayTest, ReadsWithoutVideoThenWithVideoAndKeepsIDsUnique) {
  auto a = make("a", {R::video}), b = make("b"), c = make("c", {R::video, R::dontWatch}), d = make("d", {R::video});
  PartitionedArray<ParticipantImpl> array({a, b, c, d, a});
  ASSERT_EQ(array.size(), 4u);
  EXPECT_EQ(ids(array.elements()), (std::vector<std::string>{"b", "c", "a", "d"}));
  EXPECT_EQ(array[2]->id(), "a");
  EXPECT_EQ(array.indexAfter(3), 4u);
  EXPECT_EQ(array.indexAfter(4), 4u);
  EXPECT_EQ(array.indexBefore(0), 0u);
  array.update(make("unknown"));
  array.remove("c");
  array.remove("c");
  EXPECT_EQ(ids(array.elements()), (std::vector<std::string>{"b", "a", "d"}));
  EXPECT_EQ(array.partitionsByParticipantID().size(), 3u);

  for (int64_t raw : {-1, 2, 255}) EXPECT_FALSE(PartitionKeyFromRaw(raw).has_value()) << raw;
  EXPECT_EQ(PartitionKeyFromRaw(1), PartitionKey::withVideo);
}

TEST_F(CollectionTest, RolesWaitForParticipantsThatHaveNotJoined) {
  EXPECT_FALSE(collection.assignRole(R::presenting, "late"));
  EXPECT_FALSE(collection.assignRole(R::loudest, "late"));
  EXPECT_FALSE(collection.assignRole(R::fullScreen, "other"));
  EXPECT_FALSE(collection.unassignRole(R::fullScreen));
  EXPECT_EQ(collection.deferredParticipantID(R::fullScreen), "other");

  auto late = make("late", {R::video});
  collection.add(late);
  // Both roles waiting for this id are applied, none is left behind.
  EXPECT_EQ(late->roles(), (ParticipantRoleSet{R::presenting, R::loudest, R::video}));
  EXPECT_EQ(collection.participant(R::presenting), late);
  EXPECT_EQ(collection.participant(R::loudest), late);
  EXPECT_FALSE(collection.deferredParticipantID(R::presenting));
  EXPECT_FALSE(collection.deferredParticipantID(R::loudest));
  EXPECT_EQ(collection.deferredParticipantID(R::fullScreen), "other");
  // Loudness applied at addition does not count as a recent speaker.
  EXPECT_TRUE(collection.recent().empty());

  // A later assignment for an absent id replaces the waiting one.
  collection.assignRole(R::fullScreen, "third");
  EXPECT_EQ(collection.deferredParticipantID(R::fullScreen), "third");
  // Assigning to a present participant drops the waiting one.
  EXPECT_TRUE(collection.assignRole(R::fullScreen, late));
  EXPECT_FALSE(collection.deferredParticipantID(R::fullScreen));
}

TEST_F(CollectionTest, LoudestMovesAndBothSpeakersAreRemembered) {
  auto all = addRemote(3, {});
  EXPECT_TRUE(collection.assignRole(R::loudest, "p0"));
  EXPECT_TRUE(collection.assignRole(R::loudest, all[2]));
  EXPECT_FALSE(all[0]->isLoudest());
  EXPECT_TRUE(all[2]->isLoudest());
  EXPECT_EQ(ids(collection.recent().elements()), (std::vector<std::string>{"p0", "p2"}));
  EXPECT_EQ(prioritized(), (std::vector<std::string>{"p2", "p0", "p1"}));
}

TEST_F(CollectionTest, RemovalClearsEveryListAndTheTrackedRoles) {
  auto all = addRemote(3);
  auto room = make("room", {R::pairable, R::companion, R::video});
  collection.add(room);
  collection.assignRole(R::presenting, "room");
  collection.assignRole(R::loudest, "room");
  pin(room);
  raiseHand(room);
  ASSERT_EQ(prioritized().front(), "room");

  EXPECT_EQ(collection.removeParticipant("room"), room);
  EXPECT_EQ(collection.participantWithID("room"), nullptr);
  EXPECT_FALSE(collection.participant(R::presenting));
  EXPECT_FALSE(collection.participant(R::loudest));
  EXPECT_FALSE(room->isPresenting() || room->isLoudest());
  // Not a tracked role: the removed object keeps it.
  EXPECT_TRUE(room->isPinned());
  EXPECT_TRUE(collection.pinned().empty() && collection.handRaised().empty() && collection.pairable().empty() &&
              collection.remoteCompanionParticipants().empty() && collection.recent().empty());
  EXPECT_THAT(prioritized(), testing::Not(testing::Contains("room")));
  EXPECT_EQ(collection.count(), 3);

  EXPECT_EQ(collection.removeParticipant("room"), nullptr);
  EXPECT_EQ(collection.removeParticipant("nobody"), nullptr);
}

TEST_F(CollectionTest, LocalParticipantIsCountedButNeverRemoved) {
  EXPECT_EQ(collection.count(), 0);
  auto local = make("me", {R::local, R::video});
  collection.add(local);
  EXPECT_EQ(collection.count(), 1);
  EXPECT_EQ(collection.local(), local);
  EXPECT_EQ(collection.participant(R::local), local);
  EXPECT_TRUE(collection.remote().empty());
  EXPECT_TRUE(collection.prioritized().empty());

  EXPECT_EQ(collection.removeParticipant("me"), nullptr);
  EXPECT_EQ(collection.participantWithID("me"), local);
  EXPECT_TRUE(local->isLocal());
  EXPECT_EQ(collection.count(), 1);
}

TEST_F(CollectionTest, ParticipantsWithoutIDOrWithAKnownIDAreRefused) {
  auto all = addRemote(2);
  pin(all[0]);
  auto duplicate = make("p0", {R::pinned, R::handRaised, R::video, R::local});
  EXPECT_FALSE(collection.add(duplicate));
  EXPECT_FALSE(collection.add(make("", {R::video})));
  EXPECT_FALSE(collection.add(nullptr));
  // The participant already held keeps its place everywhere.
  EXPECT_EQ(collection.participantWithID("p0"), all[0]);
  EXPECT_EQ(collection.pinned(), std::vector<ParticipantImplRef>{all[0]});
  EXPECT_TRUE(collection.handRaised().empty());
  EXPECT_EQ(collection.local(), nullptr);
  EXPECT_EQ(collection.count(), 2);
  EXPECT_EQ(ids(collection.remote()), (std::vector<std::string>{"p0", "p1"}));
  EXPECT_EQ(collection.removeParticipant("p0"), all[0]);
  EXPECT_EQ(collection.count(), 1);
}

TEST_F(CollectionTest, UpdatesOfUnknownParticipantsChangeNothing) {
  addRemote(2);
  auto stranger = make("stranger", {R::pinned, R::video});
  collection.updatePinned(stranger);
  collection.updatePartition(stranger);
  collection.markPassiveViewer(stranger);
  EXPECT_TRUE(collection.pinned().empty());
  EXPECT_FALSE(stranger->isPassiveViewer());
  EXPECT_EQ(prioritized(), (std::vector<std::string>{"p1", "p0"}));
}

}  // namespace
