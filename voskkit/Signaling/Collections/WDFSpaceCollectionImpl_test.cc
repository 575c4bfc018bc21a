#include "voskkit/Signaling/Collections/WDFSpaceCollectionImpl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/MainRunLoop.h"
#include "platform/storage/Base64.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/vosk_id.pb.h"
#include "voskkit/HelpersTesting/HelperTestSupport.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"
#include "voskkit/Values/WDFMeetingEvents.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using platform::dispatch::MainRunLoop;

class SpaceEventRecorder : public PSObject {
 public:
  std::vector<std::string> events;  // "<class>:<code>"
};

v1::MeetingSpace spaceTestSpace(const std::string& id, const std::string& code) {
  v1::MeetingSpace space;
  space.set_meeting_space_id(id);
  space.set_meeting_code(code);
  return space;
}

std::string spaceTestHeader(const FakeGRPCRequest& request, const std::string& key) {
  auto it = request.options.requestHeaders.find(key);
  return it == request.options.requestHeaders.end() ? "<none>" : it->second;
}

class SpaceCollectionTest : public ::testing::Test {
 protected:
  std::shared_ptr<WDFSpaceCollectionImpl> make(std::optional<std::string> lastToken = std::nullopt) {
    WDFMeetingInfoBuilder builder(nullptr);
    builder.startAction = 7;
    builder.meetingTokenFromLastMeeting = lastToken;
    builder.retryPolicy = WDFRequestRetryPolicy::noRetryPolicy();
    WDFCollectionImpl::Params params;
    params.impressionReporter = reporter;
    params.meetingInfo = builder.build();
    params.requestSender = sender;
    auto collection = std::make_shared<WDFSpaceCollectionImpl>(std::move(params));
    collection->willStartSyncingWithMeetingSpaceID("");
    collection->addSubscriber<WDFCollectionResourcesEvent>(
        recorder, [](SpaceEventRecorder& r, const WDFCollectionResourcesEvent& e) {
          auto spaces = e.resourcesOfType<v1::MeetingSpace>();
          r.events.push_back(std::string(e.eventClass().name) + ":" + (spaces.empty() ? "" : spaces[0]->meeting_code()));
        });
    return collection;
  }
  std::vector<std::string> takeEvents() {
    MainRunLoop::runUntilIdle();
    return std::exchange(recorder->events, {});
  }
  // Creates and stores |space| (version 1 from the answer's etag).
  void store(WDFSpaceCollectionImpl& collection, const v1::MeetingSpace& space) {
    const size_t i = sender->requests.size();
    collection.create(nullptr);
    sender->requests[i]->responseHeadersValue.emplace("etag", "1");
    sender->succeed(i, space);
    takeEvents();
    reporter->entries.clear();
  }

  std::shared_ptr<RecordingImpressionReporter> reporter = std::make_shared<RecordingImpressionReporter>();
  std::shared_ptr<FakeGRPCRequestSender> sender = std::make_shared<FakeGRPCRequestSender>();
  std::shared_ptr<SpaceEventRecorder> recorder = std::make_shared<SpaceEventRecorder>();
};

TEST_F(SpaceCollectionTest, ResolvesNameTheirTargetAndCarryTheLastToken) {
  struct Case {
    const char* name;
    std::function<void(WDFSpaceCollectionImpl&, WDFSpaceCollection::SpaceCompletion)> resolve;
    std::optional<std::string> lastToken;
    std::string path;
    bool doNotTreatAsAlias;
    std::optional<v1::VoskIdType> idType;
    std::vector<int32_t> impressions;
  } cases[] = {
      {"link", [](auto& c, auto done) { c.resolveWithURL("https://meet.example/abc-defg-hij", done); }, std::nullopt,
       "ResolveMeetingSpace", true, v1::MEETING_URL, {6132, 6133}},
      {"lookup link", [](auto& c, auto done) { c.resolveWithURL("https://meet.example/lookup/xyz", done); },
       std::nullopt, "ResolveMeetingSpace", false, v1::MEETING_URL, {6132, 6133}},
      {"code with last token", [](auto& c, auto done) { c.resolveWithCode("abc-defg-hij", done); }, "9;cookie",
       "ResolveMeetingSpace", false, v1::MEETING_CODE_OR_ALIAS, {3357, 6132, 10179, 6133, 3358}},
      {"chat group", [](auto& c, auto done) { c.resolveWithTolvanesChatGroupID("group-1", true, done); },
       "9;cookie", "ResolveForTolvanesChat", false, std::nullopt, {6132, 6133}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sender->requests.clear();
    reporter->entries.clear();
    auto collection = make(c.lastToken);
    WDFMeetingSpaceRef answered;
    c.resolve(*collection, [&](WDFMeetingSpaceRef space, std::optional<Error>) { answered = space; });
    ASSERT_EQ(sender->requests.size(), 1u);
    const FakeGRPCRequest& request = *sender->requests[0];
    EXPECT_EQ(request.methodPath, "/zintra.rtc.meetings.v1.MeetingSpaceService/" + c.path);
    EXPECT_EQ(spaceTestHeader(request, "x-qalv-meeting-startsource"), "7");
    if (c.idType) {
      auto resolveRequest = sender->requestAs<v1::ResolveMeetingSpaceRequest>(0);
      EXPECT_EQ(resolveRequest.do_not_treat_as_alias(), c.doNotTreatAsAlias);
      auto bytes = platform::storage::base64Decode(spaceTestHeader(request, "x-qalv-meeting-identifier"));
      ASSERT_TRUE(bytes);
      v1::VoskId id;
      ASSERT_TRUE(id.ParseFromArray(bytes->data(), static_cast<int>(bytes->size())));
      EXPECT_EQ(id.type(), *c.idType);
      EXPECT_EQ(spaceTestHeader(request, "x-qalv-meeting-token"), c.lastToken.value_or("<none>"));
    } else {
      auto chatRequest = sender->requestAs<v1::ResolveForTolvanesChatRequest>(0);
      EXPECT_EQ(chatRequest.media_type(), v1::MEETING_MEDIA_TYPE_AUDIO_ONLY);
      EXPECT_EQ(spaceTestHeader(request, "x-qalv-meeting-token"), "<none>");
    }
    sender->succeed(0, spaceTestSpace("space-1", "abc"));
    ASSERT_TRUE(answered);
    EXPECT_EQ(collection->resource()->meeting_space_id(), "space-1");
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"WDFMeetingSpaceResolvedEvent:abc"});
    EXPECT_EQ(reporter->types(), c.impressions);
  }
}

TEST_F(SpaceCollectionTest, CreateStoresAndFailuresLeaveTheSpace) {
  auto collection = make();
  collection->create(nullptr);
  auto request = sender->requestAs<v1::CreateMeetingSpaceRequest>(0);
  EXPECT_FALSE(request.instant_meeting());
  EXPECT_TRUE(request.has_meeting_space());
  sender->succeed(0, spaceTestSpace("space-1", "abc"));
  EXPECT_EQ(takeEvents(), std::vector<std::string>{"WDFCollectionResourcesAddedEvent:abc"});
  EXPECT_EQ(reporter->types(), (std::vector<int32_t>{6143, 6144}));

  std::optional<Error> failure;
  collection->resolveWithCode("other", [&](WDFMeetingSpaceRef space, std::optional<Error> error) {
    EXPECT_FALSE(space);
    failure = error;
  });
  sender->fail(1, WDFMakeGRPCError(5, "Not found."));
  ASSERT_TRUE(failure);
  EXPECT_EQ(collection->resource()->meeting_code(), "abc");
  EXPECT_EQ(reporter->entries.back().type, 5748);
  EXPECT_EQ(reporter->entries.back().fields.additionalNumber, 5);
  EXPECT_EQ(takeEvents(), std::vector<std::string>{});
  auto info = collection->meetingSpaceInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->meetingSpaceID(), "space-1");
  EXPECT_FALSE(info->phoneAccessInfo());
}

TEST_F(SpaceCollectionTest, UpdateStoresOnlyANewerCopyOfTheSameSpace) {
  struct Case {
    const char* name;
    v1::MeetingSpace answer;
    std::optional<std::string> etag;
    bool stored;
  } cases[] = {
      {"newer copy", spaceTestSpace("space-1", "new"), "2", true},
      {"version not applied", spaceTestSpace("space-1", "new"), std::nullopt, false},
      {"older version", spaceTestSpace("space-1", "new"), "1", false},
      {"other space", spaceTestSpace("space-2", "new"), "2", false},
      {"same content", spaceTestSpace("space-1", "abc"), "2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sender->requests.clear();
    auto collection = make();
    store(*collection, spaceTestSpace("space-1", "abc"));
    WDFMeetingSpaceRef answered;
    collection->update(spaceTestSpace("space-1", "new"), {}, [&](WDFMeetingSpaceRef space, std::optional<Error>) {
      answered = space;
    });
    auto request = sender->requestAs<v1::UpdateMeetingSpaceRequest>(1);
    EXPECT_TRUE(request.has_update_mask()) << "an empty list is an empty mask";
    if (c.etag) sender->requests[1]->responseHeadersValue.emplace("etag", *c.etag);
    sender->succeed(1, c.answer);
    ASSERT_TRUE(answered) << "the block always gets the answer";
    EXPECT_EQ(collection->resource()->meeting_code(), c.stored ? "new" : "abc");
    EXPECT_EQ(takeEvents(), c.stored ? std::vector<std::string>{"WDFCollectionResourcesModifiedEvent:new"}
                                     : std::vector<std::string>{});
    EXPECT_EQ(reporter->types(), (std::vector<int32_t>{6134, 6135}));
  }
  auto collection = make();
  collection->update(spaceTestSpace("space-1", "x"), nullptr);
  EXPECT_FALSE(sender->requestAs<v1::UpdateMeetingSpaceRequest>(sender->requests.size() - 1).has_update_mask());
}

TEST_F(SpaceCollectionTest, PushesAndSyncsReplaceOnlyTheStoredSpace) {
  auto collection = make();
  auto spacePush = [](int64_t version, const v1::MeetingSpace& space) {
    v1::MeetingsPushNotification push;
    push.mutable_space_update()->mutable_sync_metadata()->set_version(version);
    *push.mutable_space_update()->add_modified() = space;
    return push;
  };
  // Before a space is stored everything is ignored (the version still moves).
  v1::SyncMeetingSpaceCollectionsResponse early;
  early.mutable_space()->mutable_full()->mutable_sync_metadata()->set_version(1);
  *early.mutable_space()->mutable_full()->mutable_space() = spaceTestSpace("space-1", "abc");
  EXPECT_TRUE(collection->handleSyncResponse(early));
  EXPECT_FALSE(collection->resource());

  store(*collection, spaceTestSpace("space-1", "abc"));
  collection->handlePushNotification(spacePush(2, spaceTestSpace("space-2", "other")));
  collection->handlePushNotification(spacePush(3, spaceTestSpace("space-1", "abc")));
  EXPECT_EQ(takeEvents(), std::vector<std::string>{});
  collection->handlePushNotification(spacePush(4, spaceTestSpace("space-1", "pushed")));
  EXPECT_EQ(takeEvents(), std::vector<std::string>{"WDFCollectionResourcesModifiedEvent:pushed"});

  v1::SyncMeetingSpaceCollectionsResponse synced;
  synced.mutable_space()->mutable_full()->mutable_sync_metadata()->set_version(6);
  auto* space = synced.mutable_space()->mutable_full()->mutable_space();
  *space = spaceTestSpace("space-1", "synced");
  auto* phone = space->add_phone_access();
  phone->set_phone_number("+1 555 0100");
  phone->set_pin("1234");
  EXPECT_TRUE(collection->handleSyncResponse(synced));
  EXPECT_EQ(takeEvents(), std::vector<std::string>{"WDFCollectionResourcesModifiedEvent:synced"});
  ASSERT_TRUE(collection->meetingSpaceInfo()->phoneAccessInfo());
  EXPECT_EQ(collection->meetingSpaceInfo()->phoneAccessInfo()->pin(), "1234");
}

TEST_F(SpaceCollectionTest, EndConferenceIsNotAPendingRequest) {
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails);
    sender->requests.clear();
    reporter->entries.clear();
    auto collection = make();
    Promise<Void> promise = collection->endConference("space-1");
    ASSERT_EQ(sender->requests.size(), 1u);
    EXPECT_EQ(sender->requests[0]->methodPath, "/zintra.rtc.meetings.v1.MeetingSpaceService/EndConference");
    EXPECT_TRUE(sender->requests[0]->options.supportFerrowHeader);
    EXPECT_EQ(collection->pendingRequestCount(), 0u);
    collection->cancelPendingRequests();
    EXPECT_EQ(sender->requests[0]->state(), WDFGRPCRequestState::kInProgress);
    sender->requests[0]->responseHeadersValue.emplace("etag", "50");
    if (fails) {
      sender->fail(0, WDFMakeGRPCError(7, "Not a host."));
    } else {
      sender->succeed(0, v1::EndConferenceResponse());
    }
    MainRunLoop::runUntilIdle();
    ASSERT_TRUE(promise.result());
    EXPECT_EQ(promise.result()->isSuccess(), !fails);
    EXPECT_EQ(reporter->types(), (std::vector<int32_t>{6715, fails ? 6717 : 6716}));
    EXPECT_LT(collection->version(), 50);
  }
}

}  // namespace
