// Role-change requests with acknowledgements, and granted and disabled
// privileges, over gRPC on 127.0.0.1.

#include "tools/local-meetings/LocalMeetingsTestFixture.h"

namespace local_meetings {
namespace {

using testing_fixture::Device;
using testing_fixture::LocalMeetingsServiceTest;
using testing_fixture::Who;
using Request = Device::RoleChangeRequest;

// The device's answer, as the client sends it: the state and the acknowledged operations.
Device roleAnswer(const std::string& id, Request::State state, std::vector<v1::AckOperationType> acked = {}) {
  Device change;
  change.set_meeting_device_id(id);
  change.mutable_role_change_request()->set_state(state);
  for (auto type : acked) {
    auto* ack = change.add_ack_requirements();
    ack->set_ack_operation_type(type);
    ack->set_ack_state(v1::ACK_STATE_ACKED);
  }
  return change;
}

std::vector<std::string> answerMask(bool withAcks) {
  std::vector<std::string> mask{"role_change_request.state"};
  if (withAcks) mask.push_back("ack_requirements");
  return mask;
}

class LocalMeetingsRolesTest : public LocalMeetingsServiceTest {
 protected:
  void SetUp() override {
    LocalMeetingsServiceTest::SetUp();
    space_ = service_.addSpace("alice");
    ASSERT_TRUE(join(space_.meetingSpaceId, bob_, &viewer_).status.ok());
    Device role;
    role.set_meeting_role(v1::VIEWER);
    ASSERT_TRUE(service_.modifyDevice(viewer_.meeting_device_id(), role));
    Device::DisabledPrivilege audio;
    audio.set_privilege(Device::MAY_SEND_AUDIO);
    audio.add_disabled_reasons(Device::DisabledPrivilege::VIEWER_ROLE);
    ASSERT_TRUE(service_.setDisabledPrivileges(viewer_.meeting_device_id(), {audio}));
  }
  std::string id() const { return viewer_.meeting_device_id(); }
  Device stored() const { return *service_.device(id()); }

  SpaceRef space_;
  Who bob_{"bob", ""};
  Device viewer_;
};

TEST_F(LocalMeetingsRolesTest, ApprovalNeedsEveryAskedAcknowledgementThenGivesTheRole) {
  ASSERT_TRUE(service_.requestRoleChange(id(), "host-device", v1::CONTRIBUTOR, {v1::ACK_OPERATION_RECORDING}));
  ASSERT_EQ(stored().role_change_request().state(), Request::PENDING);
  ASSERT_EQ(stored().ack_requirements(0).ack_state(), v1::ACK_STATE_REQUESTED);

  Device answer;
  auto refused = update(roleAnswer(id(), Request::APPROVED), bob_, &answer, answerMask(false));
  EXPECT_EQ(refused.status.error_code(), grpc::StatusCode::FAILED_PRECONDITION);
  EXPECT_EQ(stored().meeting_role(), v1::VIEWER);
  EXPECT_EQ(stored().role_change_request().state(), Request::PENDING);

  service_.takePushes(id());
  Device approve = roleAnswer(id(), Request::APPROVED, {v1::ACK_OPERATION_RECORDING});
  approve.mutable_role_change_request()->set_requester_meeting_device_id("forged");
  ASSERT_TRUE(update(approve, bob_, &answer, answerMask(true)).status.ok());
  EXPECT_EQ(answer.meeting_role(), v1::CONTRIBUTOR);
  EXPECT_EQ(answer.role_change_request().state(), Request::APPROVED);
  EXPECT_EQ(answer.role_change_request().requester_meeting_device_id(), "host-device");
  EXPECT_EQ(answer.ack_requirements(0).ack_state(), v1::ACK_STATE_ACKED);
  EXPECT_EQ(answer.disabled_privileges_size(), 0);
  std::set<int> privileges(answer.privileges().begin(), answer.privileges().end());
  EXPECT_TRUE(privileges.count(Device::MAY_SEND_AUDIO) && privileges.count(Device::MAY_SEND_VIDEO));

  // The change reaches the devices as a push.
  bool pushed = false;
  for (const auto& push : service_.takePushes(id())) {
    for (const Device& d : push.devices_update().modified()) {
      pushed = pushed || (d.meeting_device_id() == id() && d.meeting_role() == v1::CONTRIBUTOR);
    }
  }
  EXPECT_TRUE(pushed);
}

TEST_F(LocalMeetingsRolesTest, DeclineKeepsTheRoleAndOnlyAPendingRequestIsAnswered) {
  Device answer;
  // Nothing asked yet.
  EXPECT_EQ(update(roleAnswer(id(), Request::DECLINED), bob_, &answer, answerMask(false)).status.error_code(),
            grpc::StatusCode::FAILED_PRECONDITION);

  ASSERT_TRUE(service_.requestRoleChange(id(), "host-device", v1::CONTRIBUTOR));
  EXPECT_EQ(update(roleAnswer(id(), Request::STATE_UNSPECIFIED), bob_, &answer, answerMask(false)).status.error_code(),
            grpc::StatusCode::INVALID_ARGUMENT);
  ASSERT_TRUE(update(roleAnswer(id(), Request::DECLINED), bob_, &answer, answerMask(false)).status.ok());
  EXPECT_EQ(answer.meeting_role(), v1::VIEWER);
  EXPECT_EQ(answer.role_change_request().state(), Request::DECLINED);
  EXPECT_EQ(answer.disabled_privileges_size(), 1);

  // A late approval of the declined request changes nothing.
  EXPECT_EQ(update(roleAnswer(id(), Request::APPROVED), bob_, &answer, answerMask(false)).status.error_code(),
            grpc::StatusCode::FAILED_PRECONDITION);
  EXPECT_EQ(stored().meeting_role(), v1::VIEWER);
}

TEST_F(LocalMeetingsRolesTest, PrivilegeListsAreReplacedAndCanBeCleared) {
  ASSERT_TRUE(service_.setPrivileges(id(), {Device::MAY_PRESENT, Device::MAY_RAISE_HAND}));
  EXPECT_EQ(stored().privileges_size(), 2);
  ASSERT_TRUE(service_.setPrivileges(id(), {}));
  EXPECT_EQ(stored().privileges_size(), 0);
  ASSERT_TRUE(service_.setDisabledPrivileges(id(), {}));
  EXPECT_EQ(stored().disabled_privileges_size(), 0);
  EXPECT_FALSE(service_.setPrivileges("no-such-device", {Device::MAY_PRESENT}));
  EXPECT_FALSE(service_.requestRoleChange("no-such-device", "host-device", v1::CONTRIBUTOR));
}

}  // namespace
}  // namespace local_meetings
