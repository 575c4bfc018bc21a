// The hand-raise, message and invite collections on real gRPC against the
// local meetings service on 127.0.0.1: requests go through the meeting's
// request sender, and the service's own pushes and sync answers are fed to
// a second collection of the same device that only watches.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/zintra/rtc/meetings/v1/hand_raise_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/invite_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_device_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/message_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"
#include "tolvaneskit/Call/BOJLoksetClientDelegate.h"
#include "tools/local-meetings/LocalMeetingsService.h"
#include "voskkit/HelpersTesting/HelperTestSupport.h"
#include "voskkit/Signaling/Collections/WDFHandRaiseCollectionImpl.h"
#include "voskkit/Signaling/Collections/WDFInviteCollectionImpl.h"
#include "voskkit/Signaling/Collections/WDFMessageCollectionImpl.h"
#include "voskkit/Signaling/WDFEnvironmentUtil.h"
#include "voskkit/Signaling/WDFGRPCClientImpl.h"
#include "voskkit/Signaling/WDFGRPCRequestSenderImpl.h"
#include "voskkit/Signaling/WDFStatefulHeaderManagerImpl.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using platform::dispatch::MainRunLoop;

class SocialServiceAuthorizer : public BOJAuthorizer {
 public:
  void authorizeRequest(std::function<void(std::optional<std::string>)> completion) override {
    completion(std::nullopt);
  }
  void primeForRefresh() override {}
  void refreshAccessToken(std::function<void(std::optional<std::string>)> completion) override {
    completion(std::nullopt);
  }
};

// The space owner's account: its access token names the user "alice".
class SocialServiceLoksetDelegate : public BOJLoksetClientDelegate {
 public:
  bool hasAuthorizer() const override { return true; }
  std::shared_ptr<BOJAuthorizer> authorizer() const override { return authorizer_; }
  std::string tumoID() const override { return "account-1"; }
  std::shared_ptr<const rtc::client::RtcClient> rtcClient() const override { return nullptr; }
  std::optional<std::string> oauth2AccessToken() const override { return std::string("alice"); }

 private:
  std::shared_ptr<BOJAuthorizer> authorizer_ = std::make_shared<SocialServiceAuthorizer>();
};

class SocialServiceEventRecorder : public PSObject {
 public:
  // "+name", "~name", "-name" in publishing order.
  std::vector<std::string> events;
};

class SocialCollectionsServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(service_.start(0), 0);
    WDFEnvironmentUtil::setEndpointOverride(WDFBackEnd::kMeetings, service_.target());
    client_ = std::make_shared<WDFGRPCClientImpl>(WDFGRPCEnvironments{});
    headerManager_ = WDFStatefulHeaderManagerImpl::make(nullptr);
    sender_ = WDFGRPCRequestSenderImpl::make(nullptr, std::make_shared<SocialServiceLoksetDelegate>(), reporter_,
                                             headerManager_, client_);
    space_ = service_.addSpace("alice");
    // Joins the space; the sender keeps the answer's meeting token.
    v1::CreateMeetingDeviceRequest request;
    request.set_meeting_space_id(space_.meetingSpaceId);
    request.mutable_meeting_device()->set_join_state(v1::MeetingDevice::JOINED);
    request.mutable_meeting_device()->set_display_name("Alice");
    std::optional<std::string> answer;
    bool done = false;
    WDFGRPCRequestOptions options;
    options.retryPolicy = WDFRequestRetryPolicy::noRetryPolicy();
    sender_->sendRequest("/zintra.rtc.meetings.v1.MeetingDeviceService/CreateMeetingDevice",
                         request.SerializeAsString(), options,
                         [&](std::optional<std::string> response, std::optional<Error>) {
                           answer = std::move(response);
                           done = true;
                         });
    ASSERT_TRUE(MainRunLoop::runUntil([&] { return done; }));
    ASSERT_TRUE(answer);
    v1::MeetingDevice device;
    ASSERT_TRUE(device.ParseFromString(*answer));
    ASSERT_TRUE(device.joined());
    deviceId_ = device.meeting_device_id();
  }
  void TearDown() override {
    service_.stop();
    WDFEnvironmentUtil::setEndpointOverride(WDFBackEnd::kMeetings, "");
  }

  template <class C>
  std::shared_ptr<C> make() {
    WDFCollectionImpl::Params params;
    params.grpcClient = client_;
    params.impressionReporter = reporter_;
    WDFMeetingInfoBuilder builder(nullptr);
    builder.retryPolicy = WDFRequestRetryPolicy::noRetryPolicy();
    params.meetingInfo = builder.build();
    params.requestSender = sender_;
    auto collection = std::make_shared<C>(params);
    collection->willStartSyncingWithMeetingSpaceID(space_.meetingSpaceId);
    auto note = [](const char* sign) {
      return [sign](SocialServiceEventRecorder& r, const WDFCollectionResourcesEvent& e) {
        for (const WDFResourceRef& resource : e.resources()) {
          std::string name;
          if (auto hand = std::dynamic_pointer_cast<const v1::HandRaise>(resource)) name = hand->name();
          if (auto message = std::dynamic_pointer_cast<const v1::MeetingMessage>(resource)) {
            name = message->message_content().text_message();
          }
          if (auto invite = std::dynamic_pointer_cast<const v1::MeetingInvite>(resource)) {
            name = invite->invitee_info().display_name();
          }
          r.events.push_back(sign + name);
        }
      };
    };
    collection->template addSubscriber<WDFCollectionResourcesAddedEvent>(recorder_, note("+"));
    collection->template addSubscriber<WDFCollectionResourcesModifiedEvent>(recorder_, note("~"));
    collection->template addSubscriber<WDFCollectionResourcesDeletedEvent>(recorder_, note("-"));
    return collection;
  }
  // One batch sync of |collection| from scratch through the sender.
  void syncFull(WDFCollectionImpl& collection) {
    v1::SyncMeetingSpaceCollectionsRequest request;
    request.set_meeting_space_id(space_.meetingSpaceId);
    collection.resetVersion();
    ASSERT_TRUE(collection.handleSyncRequest(request, true));
    std::optional<std::string> answer;
    bool done = false;
    sender_->sendRequest("/zintra.rtc.meetings.v1.MeetingSpaceService/SyncMeetingSpaceCollections",
                         request.SerializeAsString(), WDFGRPCRequestOptions{},
                         [&](std::optional<std::string> response, std::optional<Error>) {
                           answer = std::move(response);
                           done = true;
                         });
    ASSERT_TRUE(MainRunLoop::runUntil([&] { return done; }));
    ASSERT_TRUE(answer);
    v1::SyncMeetingSpaceCollectionsResponse response;
    ASSERT_TRUE(response.ParseFromString(*answer));
    ASSERT_TRUE(collection.handleSyncResponse(response));
    MainRunLoop::runUntilIdle();
  }
  template <class T>
  std::optional<AsyncResult<T>> await(const Promise<T>& promise) {
    EXPECT_TRUE(MainRunLoop::runUntil([&] { return promise.result().has_value(); }));
    MainRunLoop::runUntilIdle();
    return promise.result();
  }
  // Hands the pushes queued for the device to |collection|, in order.
  void deliverPushes(WDFCollectionImpl& collection) {
    for (const auto& push : service_.takePushes(deviceId_)) collection.handlePushNotification(push);
    MainRunLoop::runUntilIdle();
  }

  local_meetings::LocalMeetingsService service_;
  std::shared_ptr<WDFGRPCClientImpl> client_;
  std::shared_ptr<WDFStatefulHeaderManagerImpl> headerManager_;
  std::shared_ptr<RecordingImpressionReporter> reporter_ = std::make_shared<RecordingImpressionReporter>();
  std::shared_ptr<WDFGRPCRequestSenderImpl> sender_;
  std::shared_ptr<SocialServiceEventRecorder> recorder_ = std::make_shared<SocialServiceEventRecorder>();
  local_meetings::SpaceRef space_;
  std::string deviceId_;
};

TEST_F(SocialCollectionsServiceTest, AHandRaisedAgainStaysRaisedForAWatchingCollection) {
  auto raiser = make<WDFHandRaiseCollectionImpl>();
  auto first = await(raiser->createHandRaise());
  ASSERT_TRUE(first && first->isSuccess());
  const std::string firstName = first->value()->name();
  EXPECT_EQ(first->value()->meeting_device_id(), deviceId_);
  EXPECT_EQ(raiser->resources().at(deviceId_)->name(), firstName);

  auto watcher = make<WDFHandRaiseCollectionImpl>();
  syncFull(*watcher);
  service_.takePushes(deviceId_);
  recorder_->events.clear();

  // The service answers a second raise by deleting the old hand and adding
  // a new one under a new name, in one push.
  auto second = await(raiser->createHandRaise());
  ASSERT_TRUE(second && second->isSuccess());
  const std::string secondName = second->value()->name();
  deliverPushes(*watcher);
  ASSERT_EQ(watcher->resources().count(deviceId_), 1u);
  EXPECT_EQ(watcher->resources().at(deviceId_)->name(), secondName);
  EXPECT_TRUE(watcher->resources().at(deviceId_)->hand_raised());
  EXPECT_EQ(recorder_->events, (std::vector<std::string>{"-" + firstName, "+" + secondName}));

  // Lowering all (the owner hosts) reaches the watcher as an empty full
  // collection.
  recorder_->events.clear();
  auto cleared = await(raiser->clearHandRaises());
  ASSERT_TRUE(cleared && cleared->isSuccess());
  EXPECT_TRUE(raiser->resources().empty());
  deliverPushes(*watcher);
  EXPECT_TRUE(watcher->resources().empty());
  EXPECT_EQ(recorder_->events, (std::vector<std::string>{"-" + secondName}));
  EXPECT_EQ(watcher->version(), service_.version(space_.meetingSpaceId, "hand_raises"));
}

TEST_F(SocialCollectionsServiceTest, SentMessagesReachAWatchingCollectionOnce) {
  auto chat = make<WDFMessageCollectionImpl>();
  auto sent = await(chat->createForMeetingSpaceID(space_.meetingSpaceId, "hello"));
  ASSERT_TRUE(sent && sent->isSuccess());
  EXPECT_EQ(sent->value()->client_dedupe_id(), 1);
  EXPECT_TRUE(recorder_->events.empty()) << "an own send publishes nothing";

  auto watcher = make<WDFMessageCollectionImpl>();
  syncFull(*watcher);
  service_.takePushes(deviceId_);
  EXPECT_EQ(recorder_->events, (std::vector<std::string>{"+hello"}));

  ASSERT_TRUE(await(chat->createForMeetingSpaceID(space_.meetingSpaceId, "again")));
  deliverPushes(*watcher);
  EXPECT_EQ(recorder_->events, (std::vector<std::string>{"+hello", "+again"}));
  EXPECT_EQ(watcher->version(), service_.version(space_.meetingSpaceId, "messages"));

  bool listed = false;
  size_t count = 0;
  watcher->listForMeetingSpaceID(space_.meetingSpaceId, [&](auto response, std::optional<Error> error) {
    listed = true;
    count = response ? response->meeting_messages_size() : 0;
    EXPECT_FALSE(error);
  });
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return listed; }));
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(recorder_->events.size(), 2u) << "listing known messages publishes nothing";
}

TEST_F(SocialCollectionsServiceTest, InvitedUsersAreStoredAndSyncedWithTheirState) {
  auto invites = make<WDFInviteCollectionImpl>();
  auto batch = await(invites->inviteUsersWithIDs({"u1", "u2"}));
  ASSERT_TRUE(batch && batch->isSuccess());
  ASSERT_EQ(batch->value().size(), 2u);
  EXPECT_EQ(recorder_->events, (std::vector<std::string>{"+u1", "+u2"}));
  ASSERT_EQ(invites->resources().size(), 2u);
  const std::string name = batch->value()[0].meeting_invite().name();
  EXPECT_EQ(invites->resources().at(name)->notification_state(), v1::MeetingInvite::RING_REQUESTED);

  // Fetching an unchanged invite publishes nothing.
  auto got = await(invites->getInviteWithID(name));
  ASSERT_TRUE(got && got->isSuccess());
  EXPECT_EQ(recorder_->events.size(), 2u);

  recorder_->events.clear();
  auto watcher = make<WDFInviteCollectionImpl>();
  syncFull(*watcher);
  EXPECT_EQ(recorder_->events, (std::vector<std::string>{"+u1", "+u2"}));
  EXPECT_EQ(watcher->version(), service_.version(space_.meetingSpaceId, "invites"));
}

}  // namespace
