// The presenter control over gRPC on 127.0.0.1: set and cleared on the space,
// pushed to the joined devices, refused for devices that are not in the call.

#include "tools/local-meetings/LocalMeetingsTestFixture.h"

namespace local_meetings {
namespace {

using testing_fixture::Device;
using testing_fixture::LocalMeetingsServiceTest;
using testing_fixture::Who;

std::string presenterOf(const v1::MeetingSpace& space) { return space.call_info().presenter().presenter_device_id(); }

TEST_F(LocalMeetingsServiceTest, PresenterIsSetPushedAndClearedOnlyForJoinedDevices) {
  const SpaceRef space = service_.addSpace("alice");
  Who alice{"alice", ""};
  Device host;
  ASSERT_TRUE(join(space.meetingSpaceId, alice, &host).status.ok());
  service_.setKnockingRequired(space.meetingSpaceId, true);
  Who bob{"bob", ""};
  Device knocker;
  ASSERT_TRUE(join(space.meetingSpaceId, bob, &knocker).status.ok());
  ASSERT_EQ(service_.device(knocker.meeting_device_id())->join_state(), Device::KNOCKING);
  service_.takePushes(host.meeting_device_id());

  // Refused: unknown space, unknown device, a device still knocking.
  EXPECT_FALSE(service_.setPresenter("no-such-space", host.meeting_device_id()));
  EXPECT_FALSE(service_.setPresenter(space.meetingSpaceId, "no-such-device"));
  EXPECT_FALSE(service_.setPresenter(space.meetingSpaceId, knocker.meeting_device_id()));
  EXPECT_TRUE(presenterOf(*service_.space(space.meetingSpaceId)).empty());
  EXPECT_TRUE(service_.takePushes(host.meeting_device_id()).empty());

  const int64_t before = service_.version(space.meetingSpaceId, "space");
  ASSERT_TRUE(service_.setPresenter(space.meetingSpaceId, host.meeting_device_id()));
  EXPECT_EQ(presenterOf(*service_.space(space.meetingSpaceId)), host.meeting_device_id());
  EXPECT_GT(service_.version(space.meetingSpaceId, "space"), before);
  auto pushes = service_.takePushes(host.meeting_device_id());
  ASSERT_EQ(pushes.size(), 1u);
  ASSERT_EQ(pushes[0].space_update().modified_size(), 1);
  EXPECT_EQ(presenterOf(pushes[0].space_update().modified(0)), host.meeting_device_id());

  ASSERT_TRUE(service_.setPresenter(space.meetingSpaceId, ""));
  EXPECT_TRUE(presenterOf(*service_.space(space.meetingSpaceId)).empty());
  pushes = service_.takePushes(host.meeting_device_id());
  ASSERT_EQ(pushes.size(), 1u);
  EXPECT_TRUE(presenterOf(pushes[0].space_update().modified(0)).empty());
}

}  // namespace
}  // namespace local_meetings
