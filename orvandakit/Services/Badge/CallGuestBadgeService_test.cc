#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/PubSub/PHSBlockChannel.h"
#include "orvandakit/Services/Badge/CallGuestBadgeServiceImpl.h"
#include "platform/dispatch/MainRunLoop.h"
#include "qem/Libraries/UI/QEMGuestBadgeCountChangedEvent.h"

namespace {

using platform::dispatch::MainRunLoop;

// A main-queue channel that records the counts it receives.
struct Subscriber {
  std::vector<int64_t> counts;
  std::shared_ptr<PHSBlockChannel> channel = PHSBlockChannel::channelWithBlockMainQueue([this](const PHSMessage& m) {
    auto event = std::any_cast<std::shared_ptr<QEMGuestBadgeCountChangedEvent>>(m);
    EXPECT_EQ(event->accountID()->identifier(), "acct");
    counts.push_back(event->badgeCount());
  });
};

TEST(CallGuestBadgeServiceTest, NewSubscribersCatchUpAndOnlyChangesAreSent) {
  auto service = CallGuestBadgeServiceImplMakeForScope(EUKTumoAccountID::accountIDWithTumoID("acct"));
  Subscriber first;
  service->subscribeToBadgeCountChanges(first.channel);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(first.counts, std::vector<int64_t>{0});

  service->setBadgeCount(3);
  service->setBadgeCount(3);
  Subscriber second;
  service->subscribeToBadgeCountChanges(second.channel);
  service->setBadgeCount(0);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(first.counts, (std::vector<int64_t>{0, 3, 0}));
  EXPECT_EQ(second.counts, (std::vector<int64_t>{3, 0}));
  EXPECT_EQ(service->badgeCount(), 0);
}

TEST(CallGuestBadgeServiceTest, ReleasedSubscriberStopsReceiving) {
  auto service = CallGuestBadgeServiceImplMakeForScope(EUKTumoAccountID::accountIDWithTumoID("acct"));
  auto gone = std::make_unique<Subscriber>();
  service->subscribeToBadgeCountChanges(gone->channel);
  MainRunLoop::runUntilIdle();
  gone.reset();
  service->setBadgeCount(5);  // must not reach the released channel
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(service->badgeCount(), 5);
}

TEST(CallGuestBadgeServiceDeathTest, FactoryWithoutAccountIDStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(CallGuestBadgeServiceImplMakeForScope(nullptr),
               "accountID is required to construct CallGuestBadgeServiceImpl");
}

}  // namespace
