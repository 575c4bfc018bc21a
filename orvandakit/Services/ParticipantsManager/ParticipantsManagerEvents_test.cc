#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerEvents.h"

#include <gtest/gtest.h>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Common/EventPublishing/ManagedEventPublisher.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantImpl.h"
#include "orvandakit/Services/TimerService/TimerServiceImpl.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

TEST(ParticipantsManagerEventsTest, LeftEventCarriesTheParticipantsRecordedReason) {
  ParticipantImpl::Arguments a;
  a.id = "device-1";
  auto participant = std::make_shared<ParticipantImpl>(a);
  ParticipantLeftEvent unrecorded(participant, participant->leftReason().value_or(ParticipantLeftReason::unknown));
  EXPECT_EQ(unrecorded.reason(), ParticipantLeftReason::unknown);
  EXPECT_EQ(unrecorded.participant(), participant);
  EXPECT_TRUE(ParticipantLeftEvent::staticEventClass().isSubclassOf(ParticipantEvent::staticEventClass()));
}

TEST(ParticipantsManagerEventsTest, LeftReasonsFromRawValues) {
  struct Case {
    int64_t raw;
    std::optional<ParticipantLeftReason> reason;
  };
  const Case cases[] = {{0, ParticipantLeftReason::userEnded},
                        {1, ParticipantLeftReason::ejected},
                        {2, ParticipantLeftReason::unknown},
                        {3, std::nullopt},
                        {-1, std::nullopt},
                        {256, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ParticipantLeftReasonFromRaw(c.raw), c.reason) << c.raw;
  static_assert(sizeof(ParticipantLeftReason) == 1);
}

TEST(ParticipantsManagerEventsTest, CohostChangeKeepsAnUnchangedSideAbsent) {
  ParticipantsCohostStatusChangedEvent promotedOnly(std::set<std::string>{"a"}, std::set<std::string>{});
  EXPECT_EQ(promotedOnly.promotedParticipants(), (std::set<std::string>{"a"}));
  EXPECT_FALSE(promotedOnly.demotedParticipants().has_value());
  ParticipantsCohostStatusChangedEvent demotedOnly(std::nullopt, std::set<std::string>{"b"});
  EXPECT_FALSE(demotedOnly.promotedParticipants().has_value());
  EXPECT_EQ(demotedOnly.demotedParticipants(), (std::set<std::string>{"b"}));
}

TEST(ParticipantsManagerEventsTest, CompositionEventsShareOneThrottleSlot) {
  ParticipantsCompositionChangedEvent first, second;
  EXPECT_EQ(first.publicationKey(), second.publicationKey());
  EXPECT_NE(first.publicationKey(), AnyHashable(std::type_index(typeid(ParticipantsInitialSyncCompleteEvent))));
}

TEST(ParticipantsManagerEventsTest, CompositionChangesAfterLoudnessAreThrottledOthersAreNot) {
  using namespace std::chrono_literals;
  platform::dispatch::ScopedManualClock clock;
  SRLBindingsModuleBuilder builder;
  TUOAddTimerServiceBindings(builder);
  TUOAddEUKClockBindings(builder);
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  auto manager = std::make_shared<PSObject>();
  auto managed = std::make_shared<ManagedEventPublisher>(manager, platform::dispatch::kRunLoopCommonModes, registry);
  auto subscriber = std::make_shared<PSObject>();
  int delivered = 0;
  manager->addSubscriber<ParticipantsCompositionChangedEvent>(
      subscriber, [&](PSObject&, const ParticipantsCompositionChangedEvent&) { ++delivered; });
  auto advance = [&](platform::dispatch::Duration by) {
    clock->advance(by);
    platform::dispatch::MainRunLoop::runUntilIdle();
  };

  managed->publishNow(std::make_shared<ParticipantsCompositionChangedEvent>());
  managed->publishNow(std::make_shared<ParticipantsCompositionChangedEvent>());
  advance(0ms);
  EXPECT_EQ(delivered, 2);

  advance(500ms);
  managed->throttle(std::make_shared<ParticipantsCompositionChangedEvent>(), 1.5);
  managed->throttle(std::make_shared<ParticipantsCompositionChangedEvent>(), 1.5);
  // Delivered one interval after the request, the second request dropped.
  advance(1499ms);
  EXPECT_EQ(delivered, 2);
  advance(1ms);
  EXPECT_EQ(delivered, 3);
  advance(10s);
  EXPECT_EQ(delivered, 3);
}

}  // namespace
