// The poll and question collections and the knocking helper (over the real
// device collection) on the real transport against the local meetings
// service on 127.0.0.1.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_device_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/poll_resources.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/question_resources.pb.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"
#include "tools/local-meetings/LocalMeetingsService.h"
#include "voskkit/HelpersTesting/HelperTestSupport.h"
#include "voskkit/Signaling/Collections/WDFDeviceCollectionImpl.h"
#include "voskkit/Signaling/Collections/WDFKnockingHelperImpl.h"
#include "voskkit/Signaling/Collections/WDFPollCollectionsImpl.h"
#include "voskkit/Signaling/Collections/WDFQuestionCollectionsImpl.h"
#include "voskkit/Signaling/WDFEnvironmentUtil.h"
#include "voskkit/Signaling/WDFGRPCClientImpl.h"
#include "voskkit/Signaling/WDFGRPCRequestSenderImpl.h"
#include "voskkit/Signaling/WDFStatefulHeaderManagerImpl.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using platform::dispatch::MainRunLoop;

constexpr char kContentServiceCreateDevicePath[] = "/zintra.rtc.meetings.v1.MeetingDeviceService/CreateMeetingDevice";
constexpr char kContentServiceSyncPath[] = "/zintra.rtc.meetings.v1.MeetingSpaceService/SyncMeetingSpaceCollections";

class ContentServiceEventRecorder : public PSObject {
 public:
  std::vector<std::string> events;  // "<event class>:<count>"
};

// Grants every request the delegate's token at once.
class ContentServiceAuthorizer : public BOJAuthorizer {
 public:
  void authorizeRequest(std::function<void(std::optional<std::string>)> completion) override { completion(std::nullopt); }
  void primeForRefresh() override {}
  void refreshAccessToken(std::function<void(std::optional<std::string>)> completion) override {
    completion(std::nullopt);
  }
};

class ContentServiceDelegate : public FakeLoksetClientDelegate {
 public:
  bool hasAuthorizer() const override { return true; }
  std::shared_ptr<BOJAuthorizer> authorizer() const override { return authorizer_; }

 private:
  std::shared_ptr<BOJAuthorizer> authorizer_ = std::make_shared<ContentServiceAuthorizer>();
};

// One signed-in client: its own transport, meeting token and device.
struct ContentServiceClient {
  explicit ContentServiceClient(const std::string& accessToken) {
    delegate->accessToken = accessToken;
    client = std::make_shared<WDFGRPCClientImpl>(WDFGRPCEnvironments{});
    headerManager = WDFStatefulHeaderManagerImpl::make();
    sender = WDFGRPCRequestSenderImpl::make(nullptr, delegate, reporter, headerManager, client);
  }
  WDFCollectionImpl::Params params() const {
    WDFMeetingInfoBuilder builder(nullptr);
    builder.retryPolicy = WDFRequestRetryPolicy::noRetryPolicy();
    WDFCollectionImpl::Params p;
    p.impressionReporter = reporter;
    p.meetingInfo = builder.build();
    p.requestSender = sender;
    return p;
  }
  // Sends |request| and waits for the answer, parsed as Response.
  template <class Response, class Request>
  std::optional<Response> call(const std::string& path, const Request& request) {
    bool done = false;
    std::optional<Response> answer;
    sender->sendRequest(path, request.SerializeAsString(), {},
                        [&](std::optional<std::string> bytes, std::optional<Error> error) {
                          done = true;
                          Response parsed;
                          if (!error && bytes && parsed.ParseFromString(*bytes)) answer = parsed;
                        });
    EXPECT_TRUE(MainRunLoop::runUntil([&done] { return done; }));
    return answer;
  }
  std::optional<v1::MeetingDevice> join(const std::string& spaceID) {
    v1::CreateMeetingDeviceRequest request;
    request.set_meeting_space_id(spaceID);
    request.mutable_meeting_device()->set_join_state(v1::MeetingDevice::JOINED);
    request.mutable_meeting_device()->set_display_name(delegate->accessToken.value_or(""));
    return call<v1::MeetingDevice>(kContentServiceCreateDevicePath, request);
  }
  // Brings |collection| to the server's version with a full sync.
  bool sync(WDFCollectionImpl& collection, const std::string& spaceID) {
    v1::SyncMeetingSpaceCollectionsRequest request;
    request.set_meeting_space_id(spaceID);
    collection.handleSyncRequest(request, true);
    auto response = call<v1::SyncMeetingSpaceCollectionsResponse>(kContentServiceSyncPath, request);
    return response && collection.handleSyncResponse(*response);
  }

  std::shared_ptr<ContentServiceDelegate> delegate = std::make_shared<ContentServiceDelegate>();
  std::shared_ptr<RecordingImpressionReporter> reporter = std::make_shared<RecordingImpressionReporter>();
  std::shared_ptr<WDFGRPCClientImpl> client;
  std::shared_ptr<WDFStatefulHeaderManagerImpl> headerManager;
  std::shared_ptr<WDFGRPCRequestSenderImpl> sender;
};

class ContentCollectionsServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(service.start(0), 0);
    WDFEnvironmentUtil::setEndpointOverride(WDFBackEnd::kMeetings, service.target());
    space = service.addSpace("alice");
    host = std::make_unique<ContentServiceClient>("alice");
    auto device = host->join(space.meetingSpaceId);
    ASSERT_TRUE(device);
    hostDevice = *device;
  }
  void TearDown() override {
    WDFEnvironmentUtil::setEndpointOverride(WDFBackEnd::kMeetings, "");
    service.stop();
  }
  template <class C>
  std::shared_ptr<C> make(ContentServiceClient& client) {
    auto collection = std::make_shared<C>(client.params());
    collection->willStartSyncingWithMeetingSpaceID(space.meetingSpaceId);
    collection->template addSubscriber<WDFCollectionResourcesEvent>(
        recorder, [](const std::shared_ptr<ContentServiceEventRecorder>& r,
                     const std::shared_ptr<const WDFCollectionResourcesEvent>& e) {
          r->events.push_back(std::string(e->eventClass().name) + ":" + std::to_string(e->resources().size()));
        });
    return collection;
  }
  // Hands the host device's queued pushes to |collection|, newest first:
  // the collection puts them back in order.
  void deliverPushes(WDFCollection& collection) {
    std::vector<v1::MeetingsPushNotification> pushes = service.takePushes(hostDevice.meeting_device_id());
    std::reverse(pushes.begin(), pushes.end());
    for (const auto& push : pushes) collection.handlePushNotification(push);
    MainRunLoop::runUntilIdle();
  }
  template <class T>
  static T await(Promise<T> promise, std::optional<Error>* failure = nullptr) {
    bool done = false;
    T value{};
    promise.then(platform::dispatch::DispatchQueue::main(), [&](const T& v) {
      value = v;
      done = true;
    });
    promise.catchError(platform::dispatch::DispatchQueue::main(), [&](const Error& e) {
      if (failure) *failure = e;
      done = true;
    });
    EXPECT_TRUE(MainRunLoop::runUntil([&done] { return done; }));
    return value;
  }

  platform::dispatch::ScopedManualClock clock;
  local_meetings::LocalMeetingsService service;
  local_meetings::SpaceRef space;
  std::unique_ptr<ContentServiceClient> host;
  v1::MeetingDevice hostDevice;
  std::shared_ptr<ContentServiceEventRecorder> recorder = std::make_shared<ContentServiceEventRecorder>();
};

TEST_F(ContentCollectionsServiceTest, PollsRoundTrip) {
  auto polls = make<WDFPollCollectionImpl>(*host);
  ASSERT_TRUE(host->sync(*polls, space.meetingSpaceId));
  const int64_t synced = polls->version();

  WDFPollRef created = await(polls->createPollInSeries(space.meetingSpaceId, "Lunch?", {"A", "B"}));
  ASSERT_TRUE(created);
  EXPECT_EQ(polls->version(), synced + 1) << "the answer's etag is the next version";
  ASSERT_EQ(polls->resources().size(), 1u);
  EXPECT_EQ(created->questions(0).multiple_choice().choices(1).text(), "B");

  await(polls->submitAnswerForPollWithName(created->name(), "B"));
  EXPECT_EQ(polls->version(), synced + 1) << "an answer's version is not taken";
  deliverPushes(*polls);
  EXPECT_EQ(polls->version(), synced + 2);
  ASSERT_EQ(polls->resources().size(), 1u);
  EXPECT_EQ(polls->resources()[0]->questions(0).multiple_choice().choices(1).answer().selections(), 1);

  await(polls->deletePollWithName(created->name()));
  EXPECT_TRUE(polls->resources().empty());
  std::optional<Error> failure;
  await(polls->deletePollWithName(created->name()), &failure);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code(), 5);
  EXPECT_EQ(host->reporter->types().back(), 7429) << "not found is the client's error";
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"WDFCollectionResourcesModifiedEvent:1"}));
}

TEST_F(ContentCollectionsServiceTest, QuestionsRoundTrip) {
  auto questions = make<WDFQuestionCollectionImpl>(*host);
  auto series = make<WDFQuestionSeriesMetadataCollectionImpl>(*host);
  ASSERT_TRUE(host->sync(*questions, space.meetingSpaceId));
  ASSERT_TRUE(host->sync(*series, space.meetingSpaceId));
  recorder->events.clear();

  WDFQuestionRef asked = await(questions->createQuestionInSeries(space.meetingSpaceId, "Why?", true));
  ASSERT_TRUE(asked);
  EXPECT_TRUE(asked->is_anonymous());
  await(questions->upvoteQuestionWithID(asked->name()));
  auto switched = await(series->setAcceptingQuestions(false, space.meetingSpaceId + "/questionSeries/1"));
  ASSERT_TRUE(switched);
  EXPECT_EQ(switched->accepting_questions_state(), v1::QuestionSeriesMetadata::QUESTIONS_DISABLED_BY_MODERATOR);

  deliverPushes(*questions);
  ASSERT_EQ(questions->resources().size(), 1u);
  EXPECT_EQ(questions->resources()[0]->voting_summary().up_vote_count(), 1);
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"WDFCollectionResourcesModifiedEvent:1"}));
  std::vector<int32_t> counted;
  for (int32_t type : host->reporter->types()) {
    if ((type >= 7294 && type <= 7305) || (type >= 7474 && type <= 7477) || (type >= 8659 && type <= 8666)) {
      counted.push_back(type);
    }
  }
  EXPECT_EQ(counted, (std::vector<int32_t>{7294, 8659, 7295, 8660, 7302, 7303, 7474, 7475}));
}

TEST_F(ContentCollectionsServiceTest, KnockingGuestIsAdmittedThroughTheHostsDeviceCollection) {
  service.setKnockingRequired(space.meetingSpaceId, true);
  auto devices = std::make_shared<WDFDeviceCollectionImpl>(host->params(), host->headerManager);
  devices->willStartSyncingWithMeetingSpaceID(space.meetingSpaceId);
  ASSERT_TRUE(host->sync(*devices, space.meetingSpaceId));
  auto helper = WDFKnockingHelperImpl::make(devices);
  EXPECT_TRUE(helper->knockingDevices().empty());
  std::vector<std::string> announced;
  auto listener = std::make_shared<ContentServiceEventRecorder>();
  helper->addSubscriber<WDFRemoteDeviceKnockingEvent>(
      listener, [](const std::shared_ptr<ContentServiceEventRecorder>& r,
                   const std::shared_ptr<const WDFRemoteDeviceKnockingEvent>& e) {
        r->events.push_back(std::string(e->eventClass().name) + ":" + e->device()->display_name());
      });

  ContentServiceClient guest("bob");
  v1::CreateMeetingDeviceRequest knock;
  knock.set_meeting_space_id(space.meetingSpaceId);
  knock.mutable_meeting_device()->set_display_name("bob");
  auto guestDevice = guest.call<v1::MeetingDevice>(kContentServiceCreateDevicePath, knock);
  ASSERT_TRUE(guestDevice);
  ASSERT_EQ(guestDevice->join_state(), v1::MeetingDevice::KNOCKING);
  deliverPushes(*devices);
  ASSERT_EQ(helper->knockingDevices().size(), 1u);
  EXPECT_EQ(helper->knockingDevices()[0]->meeting_device_id(), guestDevice->meeting_device_id());

  helper->admitKnockingDevice(guestDevice->meeting_device_id());
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return service.device(guestDevice->meeting_device_id())->joined(); }));
  deliverPushes(*devices);
  EXPECT_TRUE(helper->knockingDevices().empty());
  EXPECT_EQ(listener->events, (std::vector<std::string>{"WDFRemoteDeviceKnockingStartedEvent:bob",
                                                        "WDFRemoteDeviceKnockingStoppedEvent:bob"}));
}

}  // namespace
