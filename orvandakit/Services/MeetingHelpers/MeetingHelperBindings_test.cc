#include "orvandakit/Services/MeetingHelpers/MeetingHelperBindings.h"

#include <gtest/gtest.h>

#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;

// An account delegate as a full build has it: the call kit's, seen by the
// service through its least form.
class BindingsTestDelegate : public FakeLoksetClientDelegate, public meeting_space_deps::BOJLoksetClientDelegate {};

TEST(MeetingHelperBindingsTest, SpaceFactoryAdaptsTheHelperToTheServiceSeam) {
  auto deps = std::make_shared<FakeMeetingDependenciesFactory>();
  WDFMeetingSpaceHelperFactoryImpl factory(deps);
  EXPECT_FALSE(factory.initWithAuthDelegate(nullptr, nullptr, 1, 1));
  EXPECT_FALSE(WDFMeetingSpaceHelperFactoryImpl(nullptr).initWithAuthDelegate(
      std::make_shared<BindingsTestDelegate>(), nullptr, 1, 1));

  auto helper = factory.initWithAuthDelegate(std::make_shared<BindingsTestDelegate>(), nullptr, 4, 5);
  ASSERT_TRUE(helper);
  ASSERT_EQ(deps->clientEnvironments.size(), 1u);
  EXPECT_EQ(deps->clientEnvironments[0].meetings, 4u);
  EXPECT_EQ(deps->clientEnvironments[0].rtcSupport, 5u);
  YOXPromisePtr resolved = helper->resolveMeetingSpaceWithMeetingCode("abc-defg-hij", false, 0);
  YOXPromisePtr failed = helper->createMeetingSpaceWithStartAction(0);
  v1::MeetingSpace space;
  space.set_meeting_space_id("space-1");
  deps->sender->succeed(0, space);
  deps->sender->fail(1, WDFMakeGRPCError(7, "denied"));
  platform::dispatch::MainRunLoop::runUntilIdle();
  const std::any result = resolved->result();
  const auto* value = std::any_cast<std::shared_ptr<const v1::MeetingSpace>>(&result);
  ASSERT_TRUE(value && *value);
  EXPECT_EQ((*value)->meeting_space_id(), "space-1");
  ASSERT_TRUE(failed->isCompleted()) << failed->isPending();
  const std::any failure = failed->result();
  const Error* error = YOXErrorFromResult(failure);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), 7);
}

}  // namespace
