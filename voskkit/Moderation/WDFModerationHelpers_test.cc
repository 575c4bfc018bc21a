#include <gtest/gtest.h>

#include <mutex>

#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/logic/meetings_error_details.h"
#include "protos/wire/zintra/rtc/meetings/v1/error_details.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/user_service.grpc.pb.h"
#include "voskkit/HelpersTesting/HelperTestSupport.h"
#include "voskkit/HelpersTesting/LoopbackGrpcServer.h"
#include "voskkit/Moderation/WDFMeetingUserInfo.h"
#include "voskkit/Moderation/WDFMultiModerationHelper.h"
#include "voskkit/Moderation/WDFPresentationHelper.h"
#include "voskkit/Moderation/WDFUserPermissionHelper.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using platform::dispatch::MainRunLoop;

// ---- User info ----

TEST(MeetingUserInfoTest, MapsTheUserMessage) {
  v1::User user;
  user.set_may_create_meeting_space(true);
  user.set_may_send_ring_invites(true);
  user.set_may_be_included_in_abuse_recordings(true);
  user.set_log_upload_policy(v1::User::CLIENT_DECIDES);
  user.set_denoiser_mode(v1::User::DENOISER_MODE_OFF);
  auto* background = user.add_organization_virtual_backgrounds();
  background->set_id("bg-1");
  background->set_wunk_template_uri("https://example.invalid/{size}");
  user.mutable_cse_identity_provider_fallback()->set_discovery_uri("https://idp.invalid");
  // Field 17 (the upgrade path) is opaque to the schema: only its wire form.
  user.GetReflection()->MutableUnknownFields(&user)->AddVarint(17, 2);
  v1::User reparsed;
  ASSERT_TRUE(reparsed.ParseFromString(user.SerializeAsString()));

  const WDFMeetingUserInfo info = WDFMeetingUserInfo::infoFromUser(reparsed);
  EXPECT_TRUE(info.hasCreateMeetingSpacePermission);
  EXPECT_FALSE(info.hasCreateMeetingDevicePermission);
  EXPECT_TRUE(info.hasMaySendRingInvitesPermission);
  EXPECT_FALSE(info.hasSendToRoomPermission);
  EXPECT_TRUE(info.mayBeIncludedInAbuseRecordings);
  EXPECT_EQ(info.logUploadPolicy, v1::User::CLIENT_DECIDES);
  EXPECT_EQ(info.denoiserMode, v1::User::DENOISER_MODE_OFF);
  EXPECT_EQ(info.upgradePath, 2);
  ASSERT_EQ(info.organizationBackgrounds.size(), 1u);
  EXPECT_EQ(info.organizationBackgrounds[0].wunk_template_uri(), "https://example.invalid/{size}");
  ASSERT_TRUE(info.cseIdentityProviderFallback);
  EXPECT_EQ(info.cseIdentityProviderFallback->discovery_uri(), "https://idp.invalid");
  // A proto3 user without fields still reads denoiser 0, unlike the default user.
  EXPECT_EQ(WDFMeetingUserInfo::infoFromUser(v1::User()).denoiserMode, 0);
  EXPECT_FALSE(WDFMeetingUserInfo::infoFromUser(v1::User()).cseIdentityProviderFallback);
}

TEST(MeetingUserInfoTest, PromoAndDefaults) {
  struct Case {
    std::vector<int> promotions;
    bool promo;
  } cases[] = {{{}, false}, {{1, 2}, false}, {{3}, true}, {{1, 3}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.promotions));
    v1::User user;
    for (int p : c.promotions) user.add_promotions(static_cast<v1::User::UserPromotion>(p));
    EXPECT_EQ(WDFMeetingUserInfo::infoFromUser(user).mayShowNewVoskAppPromo, c.promo);
  }
  const WDFMeetingUserInfo defaults = WDFMeetingUserInfo::defaultUser();
  EXPECT_EQ(defaults.denoiserMode, 3);
  EXPECT_EQ(defaults.logUploadPolicy, 0);
  EXPECT_EQ(defaults.upgradePath, 0);
  EXPECT_FALSE(defaults.hasCreateMeetingSpacePermission || defaults.mayShowNewVoskAppPromo);
  EXPECT_TRUE(defaults.organizationBackgrounds.empty());
  EXPECT_FALSE(defaults.cseIdentityProviderFallback);
}

// ---- Permission helper ----

TEST(UserPermissionHelperTest, SendsGetUserWithPolicyRoutingAndOptionalFieldMask) {
  auto sender = std::make_shared<FakeGRPCRequestSender>();
  const WDFRequestRetryPolicy policy(5, 0.5, 3.0f);
  WDFUserPermissionHelper helper(sender, policy);
  auto user = helper.getLocalUserInfo();
  auto backgrounds = helper.getOrganizationBackgrounds();
  auto broken = helper.getLocalUserInfo();
  auto failed = helper.getLocalUserInfo();
  ASSERT_EQ(sender->requests.size(), 4u);
  for (const auto& request : sender->requests) {
    EXPECT_EQ(request->methodPath, "/zintra.rtc.meetings.v1.MeetingUserService/GetUser");
    EXPECT_EQ(request->options.retryPolicy, policy);
    EXPECT_TRUE(request->options.supportFerrowHeader);
  }
  EXPECT_EQ(sender->requestAs<v1::GetUserRequest>(0).name(), "users/me");
  EXPECT_TRUE(sender->requests[0]->options.requestHeaders.empty());
  EXPECT_EQ(sender->requests[1]->options.requestHeaders,
            (WDFGRPCMetadata{{"x-qalv-fieldmask",
                              "organization_virtual_backgrounds.wunk_template_uri,organization_virtual_backgrounds.*"}}));

  v1::User answer;
  answer.set_may_send_to_room(true);
  answer.add_organization_virtual_backgrounds()->set_label("Office");
  sender->succeed(0, answer);
  sender->succeed(1, answer);
  sender->requests[2]->complete(std::string("\xff\xff\xff", 3), std::nullopt);  // not a user message
  sender->fail(3, WDFMakeGRPCError(14, "unavailable"));
  MainRunLoop::runUntilIdle();
  ASSERT_TRUE(user.result()->isSuccess());
  EXPECT_TRUE(user.result()->value().hasSendToRoomPermission);
  EXPECT_EQ(backgrounds.result()->value().organizationBackgrounds.at(0).label(), "Office");
  EXPECT_EQ(broken.result()->error().code(), 13);
  EXPECT_EQ(failed.result()->error().code(), 14);
}

TEST(UserPermissionHelperTest, MakesItsSenderWithoutReporterOrHeaderManager) {
  auto factory = std::make_shared<FakeMeetingDependenciesFactory>();
  auto helper = WDFUserPermissionHelper::initWithAuthDelegate(nullptr, 3, *factory, 7,
                                                              WDFRequestRetryPolicy::noRetryPolicy());
  ASSERT_TRUE(helper);
  ASSERT_EQ(factory->clientEnvironments.size(), 1u);
  EXPECT_EQ(factory->clientEnvironments[0].meetings, 3u);
  EXPECT_EQ(helper->retryPolicy(), WDFRequestRetryPolicy::noRetryPolicy());
  helper->getLocalUserInfo();
  EXPECT_EQ(factory->sender->requests.size(), 1u);
}

class UserServiceForHelperTest final : public v1::MeetingUserService::Service {
 public:
  grpc::Status GetUser(grpc::ServerContext* context, const v1::GetUserRequest* request, v1::User* user) override {
    std::lock_guard<std::mutex> lock(mutex);
    auto mask = context->client_metadata().find("x-qalv-fieldmask");
    masks.push_back(mask == context->client_metadata().end() ? "" : std::string(mask->second.data(), mask->second.size()));
    if (request->name() != "users/me" || masks.size() > 2) {
      v1::ErrorDetails details;
      details.set_resolve_meeting_error(v1::SIGN_IN_REQUIRED);
      context->AddTrailingMetadata(meetings::kErrorDetailsTrailerKey, details.SerializeAsString());
      return grpc::Status(grpc::StatusCode::PERMISSION_DENIED, "no");
    }
    user->set_may_create_meeting_device(true);
    user->add_promotions(v1::User::NEW_VOSK_APP_PROMO);
    return grpc::Status::OK;
  }
  std::mutex mutex;
  std::vector<std::string> masks;
};

TEST(UserPermissionHelperServerTest, FieldMaskUserAndErrorDetailsTravel) {
  UserServiceForHelperTest service;
  LoopbackGrpcServer server({&service});
  ASSERT_TRUE(server.isRunning());

  WDFUserPermissionHelper helper(std::make_shared<GRPCChannelRequestSender>(server.target()),
                                 WDFRequestRetryPolicy::noRetryPolicy());
  auto user = helper.getLocalUserInfo();
  auto backgrounds = helper.getOrganizationBackgrounds();
  auto refused = helper.getLocalUserInfo();
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return !user.isPending() && !backgrounds.isPending() && !refused.isPending(); }));

  EXPECT_TRUE(user.result()->value().hasCreateMeetingDevicePermission);
  EXPECT_TRUE(user.result()->value().mayShowNewVoskAppPromo);
  EXPECT_TRUE(backgrounds.result()->isSuccess());
  const Error error = refused.result()->error();
  EXPECT_EQ(error.code(), grpc::StatusCode::PERMISSION_DENIED);
  auto details = WDFErrorDetailsFromError(error);
  ASSERT_TRUE(details);
  EXPECT_EQ(details->resolve_meeting_error(), v1::SIGN_IN_REQUIRED);
  {
    std::lock_guard<std::mutex> lock(service.mutex);
    EXPECT_EQ(service.masks, (std::vector<std::string>{
                                 "", "organization_virtual_backgrounds.wunk_template_uri,organization_virtual_backgrounds.*",
                                 ""}));
  }
}

// ---- Multi-moderation ----

// The fake set with counting poll and question collections.
class ResettableFakeCollections : public FakeCollections {
 public:
  ResettableFakeCollections() {
    polls = pollResettable;
    questions = questionResettable;
  }
  std::shared_ptr<FakeCollection> pollResettable = std::make_shared<FakeCollection>();
  std::shared_ptr<FakeCollection> questionResettable = std::make_shared<FakeCollection>();
};

WDFMeetingDeviceRef moderationTestDevice(bool host) {
  auto device = std::make_shared<v1::MeetingDevice>();
  device->set_meeting_device_id("local");
  device->set_host(host);
  return device;
}

TEST(MultiModerationHelperTest, OnlyAChangeOfTheHostFlagResetsPollsQuestionsAndSchedule) {
  struct Case {
    const char* name;
    WDFMeetingDeviceRef stored;
    WDFMeetingDeviceRef next;
    bool resets;
  } cases[] = {
      {"becomes host", moderationTestDevice(false), moderationTestDevice(true), true},
      {"loses host", moderationTestDevice(true), moderationTestDevice(false), true},
      {"stays host", moderationTestDevice(true), moderationTestDevice(true), false},
      {"stays participant", moderationTestDevice(false), moderationTestDevice(false), false},
      {"no device before", nullptr, moderationTestDevice(true), true},
      {"device gone", moderationTestDevice(false), nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto collections = std::make_shared<ResettableFakeCollections>();
    auto helper = WDFMultiModerationHelper::initWithCollections(collections);
    helper->setLocalDevice(c.stored);
    helper->resetSyncCycleIfNeededWithMeetingDevice(c.next);
    const int expected = c.resets ? 1 : 0;
    EXPECT_EQ(collections->pollResettable->resetVersionCalls, expected);
    EXPECT_EQ(collections->questionResettable->resetVersionCalls, expected);
    EXPECT_EQ(collections->resetSyncScheduleCalls, expected);
  }
}

TEST(MultiModerationHelperTest, FollowsTheDeviceCollectionsModifications) {
  auto collections = std::make_shared<ResettableFakeCollections>();
  auto helper = WDFMultiModerationHelper::initWithCollections(collections);
  collections->devices->local = moderationTestDevice(false);
  helper->setLocalDevice(collections->devices->local);
  helper->setLocalDevice(collections->devices->local);  // subscribes once

  collections->devices->local = moderationTestDevice(true);
  collections->devices->publishResources<WDFCollectionResourcesModifiedEvent>({collections->devices->local});
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(collections->resetSyncScheduleCalls, 1);
  EXPECT_TRUE(helper->localDevice()->host());

  // Another change of something else: the stored device is host already.
  collections->devices->publishResources<WDFCollectionResourcesModifiedEvent>({collections->devices->local});
  // Other resource events are not followed.
  collections->devices->local = moderationTestDevice(false);
  collections->devices->publishResources<WDFCollectionResourcesAddedEvent>({collections->devices->local});
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(collections->pollResettable->resetVersionCalls, 1);
  EXPECT_EQ(collections->questionResettable->resetVersionCalls, 1);
  EXPECT_EQ(collections->resetSyncScheduleCalls, 1);
}

TEST(MultiModerationHelperTest, MissingPollAndQuestionCollectionsStillResetTheSchedule) {
  auto collections = std::make_shared<FakeCollections>();
  collections->polls = nullptr;
  collections->questions = nullptr;
  auto helper = WDFMultiModerationHelper::initWithCollections(collections);
  helper->setLocalDevice(moderationTestDevice(false));
  helper->resetSyncCycleIfNeededWithMeetingDevice(moderationTestDevice(true));
  EXPECT_EQ(collections->resetSyncScheduleCalls, 1);
}

// ---- Presentation ----

struct PresentationTestMeeting {
  std::shared_ptr<FakeCollections> fakeCollections = std::make_shared<FakeCollections>();
  WDFMeetingDeviceRef localDevice() const { return fakeCollections->devices->local; }
  std::shared_ptr<WDFCollections> collections() const { return fakeCollections; }
};

TEST(PresentationHelperTest, StartAndStopDecideWhetherToSend) {
  struct Case {
    const char* name;
    bool start;
    std::string localID;
    std::optional<std::string> presenter;  // nullopt: no space
    std::optional<std::string> sent;       // presenter id sent, if any
    std::optional<bool> completed;         // without a request
  } cases[] = {
      {"start before joining", true, "", "", std::nullopt, false},
      {"start while presenting", true, "local", "local", std::nullopt, true},
      {"start while another presents", true, "local", "other", "local", std::nullopt},
      {"start with nobody presenting", true, "local", "", "local", std::nullopt},
      {"start without space", true, "local", std::nullopt, std::nullopt, false},
      {"stop while presenting", false, "local", "local", "", std::nullopt},
      {"stop while another presents", false, "local", "other", std::nullopt, true},
      {"stop without space", false, "local", std::nullopt, std::nullopt, true},
      {"stop before joining, nobody presenting", false, "", "", std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto meeting = std::make_shared<PresentationTestMeeting>();
    if (!c.localID.empty()) {
      auto device = std::make_shared<v1::MeetingDevice>();
      device->set_meeting_device_id(c.localID);
      meeting->fakeCollections->devices->local = device;
    }
    if (c.presenter) {
      auto space = std::make_shared<v1::MeetingSpace>();
      space->set_meeting_space_id("space-1");
      space->mutable_call_info()->mutable_presenter()->set_presenter_device_id(*c.presenter);
      space->mutable_call_info()->mutable_presenter()->set_by_device_id("someone");
      meeting->fakeCollections->space->space = space;
    }
    auto helper = WDFPresentationHelper::initWithMeeting(meeting);
    std::vector<bool> results;
    auto record = [&](bool ok) { results.push_back(ok); };
    c.start ? helper->startPresenting(record) : helper->stopPresenting(record);
    auto& requests = meeting->fakeCollections->space->requests;
    if (c.sent) {
      ASSERT_EQ(requests.size(), 1u);
      v1::MeetingSpace sent;
      ASSERT_TRUE(sent.ParseFromString(requests[0].argument));
      v1::MeetingSpace expected;
      expected.set_meeting_space_id("space-1");
      expected.mutable_call_info()->mutable_presenter()->set_presenter_device_id(*c.sent);
      EXPECT_EQ(sent.SerializeAsString(), expected.SerializeAsString());
      EXPECT_TRUE(results.empty());
    } else {
      EXPECT_TRUE(requests.empty());
      EXPECT_EQ(results, std::vector<bool>{*c.completed});
    }
  }
}

TEST(PresentationHelperTest, UpdateOutcomeCompletesOnceAndCompletionIsOptional) {
  auto meeting = std::make_shared<PresentationTestMeeting>();
  auto space = std::make_shared<v1::MeetingSpace>();
  space->set_meeting_space_id("space-1");
  meeting->fakeCollections->space->space = space;
  auto helper = WDFPresentationHelper::initWithMeeting(meeting);
  std::vector<bool> results;
  helper->updatePresenter("local", [&](bool ok) { results.push_back(ok); });
  helper->updatePresenter("", [&](bool ok) { results.push_back(ok); });
  helper->updatePresenter("local", nullptr);
  auto& fake = *meeting->fakeCollections->space;
  ASSERT_EQ(fake.requests.size(), 3u);
  fake.fail(0, WDFMakeGRPCError(7, "not host"));
  fake.succeed(1, space);
  fake.succeed(2, space);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(results, (std::vector<bool>{false, true}));

  auto withoutID = std::make_shared<PresentationTestMeeting>();
  withoutID->fakeCollections->space->space = std::make_shared<v1::MeetingSpace>();
  std::vector<bool> refused;
  WDFPresentationHelper::initWithMeeting(withoutID)->updatePresenter("local", [&](bool ok) { refused.push_back(ok); });
  EXPECT_EQ(refused, std::vector<bool>{false});
  EXPECT_TRUE(withoutID->fakeCollections->space->requests.empty());
}

}  // namespace
