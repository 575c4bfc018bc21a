#include <gtest/gtest.h>

#include "orvandakit/Services/Participants/testing/FakeParticipant.h"
#include "orvandakit/Services/Participants/ParticipantSnapshot.h"
#include "orvandakit/Services/Participants/ParticipantsComposition.h"

namespace {

using participants_testing::FakeParticipant;
using R = ParticipantRole;

TEST(ParticipantSnapshotTest, FreezesValuesButSharesTheDisplayName) {
  auto p = FakeParticipant::make("abcdef", {R::video, R::dontWatch});
  p->volumeLevel_ = 7;
  ParticipantSnapshot snapshot(p);
  p->volumeLevel_ = 9;
  p->roles_ = {};
  EXPECT_EQ(snapshot.volumeLevel(), 7);
  EXPECT_TRUE(snapshot.isVideoLocallyMuted());
  EXPECT_FALSE(ParticipantSnapshot(p).isVideoLocallyMuted());
  EXPECT_EQ(snapshot.displayName(), p->displayName());
  p->displayName()->setType(ParticipantDisplayName::Anonymous{});
  EXPECT_EQ(snapshot.displayName()->text(ParticipantDisplayName::AnonymousCallerFormat::the, false),
            "the unverified caller");
}

TEST(ParticipantSnapshotTest, EqualityIgnoresPresentationAndIdentity) {
  auto a = FakeParticipant::make("x", {R::video});
  auto b = FakeParticipant::make("x", {R::video});
  b->isPresentation_ = true;
  EXPECT_EQ(ParticipantSnapshot(a), ParticipantSnapshot(b));

  struct Case {
    const char* field;
    std::function<void(FakeParticipant&)> change;
  };
  const Case cases[] = {
      {"roles", [](FakeParticipant& p) { p.roles_ = {R::pinned}; }},
      {"id", [](FakeParticipant& p) { p.id_ = "y"; }},
      {"tumoID", [](FakeParticipant& p) { p.tumoID_ = "t"; }},
      {"isAudioMuted", [](FakeParticipant& p) { p.isAudioMuted_ = true; }},
      {"volumeLevel", [](FakeParticipant& p) { p.volumeLevel_ = 3; }},
      {"displayName",
       [](FakeParticipant& p) {
         p.displayName_ = std::make_shared<ParticipantDisplayName>(ParticipantDisplayName::PhoneNumber{"1"});
       }},
      {"pronouns", [](FakeParticipant& p) { p.pronouns_ = "they"; }},
      {"pairedRoomDeviceID", [](FakeParticipant& p) { p.pairedRoomDeviceID_ = "d"; }},
  };
  for (const Case& c : cases) {
    auto changed = FakeParticipant::make("x", {R::video});
    c.change(*changed);
    EXPECT_NE(ParticipantSnapshot(a), ParticipantSnapshot(changed)) << c.field;
  }
}

TEST(ParticipantSnapshotTest, DebugTextShowsTheLastThreeCharactersOfTheId) {
  EXPECT_EQ(ParticipantSnapshot(FakeParticipant::make("abcdef")).debugDescription(),
            "ParticipantSnapshot(id: def, roles: [])");
  EXPECT_EQ(ParticipantSnapshot(FakeParticipant::make("ab", {R::video, R::local})).debugDescription(),
            "ParticipantSnapshot(id: ab, roles: [local, video])");
}

struct CompositionFixture : ::testing::Test {
  std::shared_ptr<FakeParticipant> local = FakeParticipant::make("local", {R::local});
  std::shared_ptr<FakeParticipant> remote1 = FakeParticipant::make("remote1");
  std::shared_ptr<FakeParticipant> remote2 = FakeParticipant::make("remote2");
};

TEST_F(CompositionFixture, EligibleTileCountAddsALocalParticipantOutsideThePrioritizedOnes) {
  ParticipantsComposition withLocal(3, {remote1, remote2}, {}, {{R::local, local}});
  EXPECT_EQ(withLocal.eligibleParticipantsForVideoTileCount(), 3);
  EXPECT_EQ(withLocal.countExcludingLocalPassiveViewer(), 3);

  local->roles_ = {R::local, R::passiveViewer};
  ParticipantsComposition viewer(3, {remote1, remote2}, {}, {{R::local, local}});
  EXPECT_EQ(viewer.eligibleParticipantsForVideoTileCount(), 2);
  EXPECT_EQ(viewer.countExcludingLocalPassiveViewer(), 2);

  local->roles_ = {R::local};
  ParticipantsComposition prioritizedLocal(3, {local, remote1, remote2}, {}, {{R::local, local}});
  EXPECT_EQ(prioritizedLocal.eligibleParticipantsForVideoTileCount(), 3);

  ParticipantsComposition noLocal(2, {remote1, remote2}, {}, {});
  EXPECT_EQ(noLocal.countExcludingLocalPassiveViewer(), 2);
  EXPECT_FALSE(noLocal.localParticipant());
}

TEST_F(CompositionFixture, FeaturedParticipantRules) {
  auto remote3 = FakeParticipant::make("remote3");
  auto remote4 = FakeParticipant::make("remote4");
  local->roles_ = {R::local, R::presenting};
  remote1->roles_ = {R::pinned};
  remote2->roles_ = {R::pinned};

  // Local presenting, nothing pinned.
  EXPECT_EQ(ParticipantsComposition(3, {remote1, remote2}, {}, {{R::local, local}}).featuredParticipant()->id(),
            "local");
  // Local presenting, two pinned, five eligible: nothing.
  ParticipantsComposition five(5, {remote1, remote2, remote3, remote4}, {remote1, remote2}, {{R::local, local}});
  ASSERT_EQ(five.eligibleParticipantsForVideoTileCount(), 5);
  EXPECT_FALSE(five.hasFeaturedParticipant());
  // The same with four eligible: the first pinned.
  ParticipantsComposition four(4, {remote1, remote2, remote3}, {remote1, remote2}, {{R::local, local}});
  EXPECT_EQ(four.featuredParticipant()->id(), "remote1");
  // One pinned wins whoever presents.
  auto presenter = FakeParticipant::make("presenter", {R::presenting});
  EXPECT_EQ(ParticipantsComposition(3, {remote1, presenter}, {remote2}, {{R::presenting, presenter}})
                .featuredParticipant()
                ->id(),
            "remote2");
  // A pinned presenter among several pinned.
  presenter->roles_ = {R::presenting, R::pinned};
  EXPECT_EQ(ParticipantsComposition(3, {remote1, presenter}, {remote1, presenter}, {{R::presenting, presenter}})
                .featuredParticipant()
                ->id(),
            "presenter");
  // Nobody presents, two pinned.
  EXPECT_FALSE(ParticipantsComposition(2, {remote1, remote2}, {remote1, remote2}, {}).hasFeaturedParticipant());
}

TEST_F(CompositionFixture, LocalParticipantPredicates) {
  struct Case {
    ParticipantRoleSet roles;
    bool presenting, minimized, passive;
  };
  const Case cases[] = {
      {{R::local}, false, false, false},
      {{R::local, R::minimized}, false, true, false},
      {{R::local, R::minimized, R::pinned}, false, false, false},
      {{R::local, R::minimized, R::fullScreen}, false, false, false},
      {{R::local, R::minimized, R::presenting}, true, false, false},
      {{R::local, R::passiveViewer}, false, false, true},
  };
  for (const Case& c : cases) {
    local->roles_ = c.roles;
    ParticipantsComposition composition(1, {}, {}, {{R::local, local}});
    SCOPED_TRACE(ParticipantRoleSetDescription(c.roles));
    EXPECT_EQ(composition.isLocalParticipantPresenting(), c.presenting);
    EXPECT_EQ(composition.isLocalParticipantMinimized(), c.minimized);
    EXPECT_EQ(composition.isLocalParticipantPassiveViewer(), c.passive);
  }
  EXPECT_FALSE(ParticipantsComposition::empty().isLocalParticipantMinimized());
}

class FakeCollection : public ParticipantsCollection<std::shared_ptr<FakeParticipant>> {
 public:
  int64_t count() const override { return 7; }
  std::vector<Element> prioritized() const override { return prioritized_; }
  std::optional<Element> localParticipant() const override { return std::nullopt; }
  std::map<ParticipantRole, Element> participantsByRole() const override { return byRole_; }
  std::vector<Element> pinned() const override { return pinned_; }
  std::vector<Element> prioritized_, pinned_;
  std::map<ParticipantRole, Element> byRole_;
};

TEST_F(CompositionFixture, BuiltFromACollectionEqualsTheDirectForm) {
  FakeCollection collection;
  collection.prioritized_ = {remote1, local};
  collection.pinned_ = {remote1};
  collection.byRole_ = {{R::local, local}};
  ParticipantsComposition fromCollection(collection);
  ParticipantsComposition direct(7, {remote1, local}, {remote1}, {{R::local, local}});
  EXPECT_EQ(fromCollection, direct);
  EXPECT_EQ(fromCollection.localParticipant()->id(), "local");

  direct.setPinned({});
  EXPECT_FALSE(fromCollection == direct);
  EXPECT_FALSE(ParticipantsComposition(8, {remote1, local}, {remote1}, {{R::local, local}}) == fromCollection);
}

TEST_F(CompositionFixture, DebugTexts) {
  EXPECT_EQ(ParticipantsComposition::empty().debugDescription(),
            "ParticipantsComposition(count: 0, prioritized: [], pinned: [],\nlocal: nil, participantsByRole: [:])");
  remote1->roles_ = {R::presenting};
  ParticipantsComposition composition(2, {remote1, local}, {}, {{R::presenting, remote1}, {R::local, local}});
  EXPECT_EQ(composition.debugDescription(),
            "ParticipantsComposition(count: 2, prioritized: [ParticipantSnapshot(id: te1, roles: [presenting]), "
            "ParticipantSnapshot(id: cal, roles: [local])], pinned: [],\n"
            "local: Optional(ParticipantSnapshot(id: cal, roles: [local])), participantsByRole: "
            "[presenting: ParticipantSnapshot(id: te1, roles: [presenting]), local: ParticipantSnapshot(id: cal, "
            "roles: [local])])");
}

}  // namespace
