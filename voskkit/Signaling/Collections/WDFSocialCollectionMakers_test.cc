#include "voskkit/Signaling/Collections/WDFSocialCollectionMakers.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "voskkit/HelpersTesting/HelperTestSupport.h"
#include "voskkit/Signaling/Collections/WDFHandRaiseCollectionImpl.h"
#include "voskkit/Signaling/Collections/WDFInviteCollectionImpl.h"
#include "voskkit/Signaling/Collections/WDFMessageCollectionImpl.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;

TEST(SocialCollectionMakersTest, TheSetMakesAndSyncsTheCollectionsTheOptionsEnable) {
  struct Case {
    bool handRaise;
    bool invite;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "hand raise " << c.handRaise << ", invite " << c.invite);
    auto options = std::make_shared<com::zintra::wolk::mediaengines::sdk::VideoCallOptions>();
    options->set_enable_hand_raise(c.handRaise);
    options->set_enable_invite(c.invite);
    WDFMeetingInfoBuilder builder(nullptr);
    builder.videoCallOptions = options;
    auto sender = std::make_shared<FakeGRPCRequestSender>();
    auto set = WDFCollectionsImpl::make(nullptr, sender, std::make_shared<RecordingImpressionReporter>(),
                                        builder.build(), std::make_shared<FakeStatefulHeaderManager>(),
                                        WDFWithSocialCollectionMakers({}));
    EXPECT_TRUE(std::dynamic_pointer_cast<WDFMessageCollectionImpl>(set->messageCollection()));
    EXPECT_EQ(std::dynamic_pointer_cast<WDFHandRaiseCollectionImpl>(set->handRaiseCollection()) != nullptr,
              c.handRaise);
    EXPECT_EQ(std::dynamic_pointer_cast<WDFInviteCollectionImpl>(set->inviteCollection()) != nullptr, c.invite);

    set->startSyncing();
    platform::dispatch::MainRunLoop::runUntilIdle();
    ASSERT_FALSE(sender->requests.empty());
    auto batch = sender->requestAs<v1::SyncMeetingSpaceCollectionsRequest>(sender->requests.size() - 1);
    EXPECT_TRUE(batch.has_messages_request());
    EXPECT_EQ(batch.has_hand_raises_request(), c.handRaise);
    EXPECT_EQ(batch.has_meeting_invites_request(), c.invite);
    set->cleanUp();
  }
}

}  // namespace
