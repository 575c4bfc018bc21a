#include "voskkit/Signaling/Collections/WDFDeviceCollectionImpl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_device_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"
#include "voskkit/HelpersTesting/HelperTestSupport.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using VideoCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;
using platform::dispatch::MainRunLoop;
using platform::dispatch::ScopedManualClock;

// Every resource event in publication order, as "<class>:<id>,<id>".
class DeviceEventRecorder : public PSObject {
 public:
  std::vector<std::string> events;
};

v1::MeetingDevice deviceTestDevice(const std::string& id, bool joined = false, bool deleted = false,
                                   const std::string& name = "") {
  v1::MeetingDevice device;
  device.set_meeting_device_id(id);
  device.set_joined(joined);
  device.set_deleted(deleted);
  device.set_display_name(name);
  return device;
}

class DeviceCollectionTest : public ::testing::Test {
 protected:
  std::shared_ptr<WDFDeviceCollectionImpl> make(std::function<void(WDFMeetingInfoBuilder&)> configure = nullptr) {
    WDFMeetingInfoBuilder builder(nullptr);
    builder.pushReorderTimeout = 3;
    builder.retryPolicy = WDFRequestRetryPolicy::noRetryPolicy();
    builder.videoCallOptions = std::make_shared<VideoCallOptions>();
    if (configure) configure(builder);
    WDFCollectionImpl::Params params;
    params.impressionReporter = reporter;
    params.meetingInfo = builder.build();
    params.requestSender = sender;
    auto collection = std::make_shared<WDFDeviceCollectionImpl>(std::move(params), headerManager);
    collection->willStartSyncingWithMeetingSpaceID("space-1");
    collection->addSubscriber<WDFCollectionResourcesEvent>(
        recorder, [](const std::shared_ptr<DeviceEventRecorder>& r, const std::shared_ptr<const WDFCollectionResourcesEvent>& e) {
          std::string text = e->eventClass().name;
          text += ":";
          std::string separator;
          for (const auto& device : e->resourcesOfType<v1::MeetingDevice>()) {
            text += separator + device->meeting_device_id();
            separator = ",";
          }
          r->events.push_back(text);
        });
    return collection;
  }
  // Stores |devices| at version 1 through a sync, then forgets the events.
  static void seed(WDFDeviceCollectionImpl& collection, std::vector<v1::MeetingDevice> devices, int64_t version = 1) {
    v1::SyncMeetingSpaceCollectionsResponse response;
    auto* full = response.mutable_devices()->mutable_full();
    full->mutable_sync_metadata()->set_version(version);
    for (const auto& d : devices) *full->add_devices() = d;
    ASSERT_TRUE(collection.handleSyncResponse(response));
  }
  static v1::MeetingsPushNotification push(int64_t version, std::vector<v1::MeetingDevice> modified,
                                           std::vector<std::string> deleted = {}) {
    v1::MeetingsPushNotification p;
    auto* update = p.mutable_devices_update();
    update->mutable_sync_metadata()->set_version(version);
    for (const auto& d : modified) *update->add_modified() = d;
    for (const auto& id : deleted) update->add_deleted(id);
    return p;
  }
  std::vector<std::string> takeEvents() {
    MainRunLoop::runUntilIdle();
    return std::exchange(recorder->events, {});
  }
  static std::vector<std::string> ids(const WDFDeviceCollectionImpl& collection) {
    std::vector<std::string> out;
    for (const auto& [id, device] : collection.resources()) out.push_back(id + (device->joined() ? "+" : ""));
    return out;
  }

  ScopedManualClock clock;
  std::shared_ptr<RecordingImpressionReporter> reporter = std::make_shared<RecordingImpressionReporter>();
  std::shared_ptr<FakeGRPCRequestSender> sender = std::make_shared<FakeGRPCRequestSender>();
  std::shared_ptr<FakeStatefulHeaderManager> headerManager = std::make_shared<FakeStatefulHeaderManager>();
  std::shared_ptr<DeviceEventRecorder> recorder = std::make_shared<DeviceEventRecorder>();
};

TEST_F(DeviceCollectionTest, PushesReconcileDevicesAndPublishInOrder) {
  struct Case {
    const char* name;
    v1::MeetingsPushNotification push;
    std::vector<std::string> events;
    std::vector<std::string> stored;
  } cases[] = {
      {"modified and deleted known", push(2, {deviceTestDevice("a", false, false, "new")}, {"a"}),
       {"WDFCollectionResourcesDeletedEvent:a"}, {"b+"}},
      {"modified and deleted unknown", push(2, {deviceTestDevice("x")}, {"x"}), {}, {"a", "b+"}},
      {"deleted flag on unknown", push(2, {deviceTestDevice("x", false, true)}), {}, {"a", "b+"}},
      {"new joined device", push(2, {deviceTestDevice("c", true)}),
       {"WDFCollectionResourcesAddedEvent:c", "WDFDevicesJoinedEvent:c"}, {"a", "b+", "c+"}},
      {"joins", push(2, {deviceTestDevice("a", true)}),
       {"WDFCollectionResourcesModifiedEvent:a", "WDFDevicesJoinedEvent:a"}, {"a+", "b+"}},
      {"stops being joined", push(2, {deviceTestDevice("b", false)}), {"WDFCollectionResourcesModifiedEvent:b"},
       {"a", "b"}},
      {"joined device deleted by flag", push(2, {deviceTestDevice("b", true, true)}),
       {"WDFCollectionResourcesDeletedEvent:b", "WDFDevicesLeftEvent:b"}, {"a"}},
      {"deleted by id", push(2, {}, {"b", "zz"}), {"WDFCollectionResourcesDeletedEvent:b", "WDFDevicesLeftEvent:b"},
       {"a"}},
      {"later entry wins", push(2, {deviceTestDevice("a", false, false, "1"), deviceTestDevice("a", true, false, "2")}),
       {"WDFCollectionResourcesModifiedEvent:a", "WDFDevicesJoinedEvent:a"}, {"a+", "b+"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto collection = make();
    seed(*collection, {deviceTestDevice("a"), deviceTestDevice("b", true)});
    takeEvents();
    collection->handlePushNotification(c.push);
    EXPECT_EQ(takeEvents(), c.events);
    EXPECT_EQ(ids(*collection), c.stored);
    EXPECT_EQ(collection->version(), 2);
  }
}

TEST_F(DeviceCollectionTest, FullListsDeleteWhatTheyLeaveOut) {
  struct Case {
    const char* name;
    std::vector<v1::MeetingDevice> list;
    std::vector<std::string> events;
    std::vector<std::string> stored;
  } cases[] = {
      {"equal", {deviceTestDevice("a"), deviceTestDevice("b", true)}, {}, {"a", "b+"}},
      {"omits a joined device", {deviceTestDevice("a")},
       {"WDFCollectionResourcesDeletedEvent:b", "WDFDevicesLeftEvent:b"}, {"a"}},
      {"changes and adds",
       {deviceTestDevice("a", false, false, "renamed"), deviceTestDevice("b", true), deviceTestDevice("c")},
       {"WDFCollectionResourcesAddedEvent:c", "WDFCollectionResourcesModifiedEvent:a"}, {"a", "b+", "c"}},
      {"deleted flag", {deviceTestDevice("a", false, true), deviceTestDevice("b", true), deviceTestDevice("x", false, true)},
       {"WDFCollectionResourcesDeletedEvent:a"}, {"b+"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto collection = make();
    seed(*collection, {deviceTestDevice("a"), deviceTestDevice("b", true)});
    takeEvents();
    // A list answer runs the same reconciliation as a sync part.
    std::vector<WDFMeetingDeviceRef> listed;
    std::optional<Error> listError = Error("unset", 0);
    collection->list("space-1", [&](std::vector<WDFMeetingDeviceRef> devices, std::optional<Error> error) {
      listed = std::move(devices);
      listError = std::move(error);
    });
    v1::ListMeetingDevicesResponse response;
    for (const auto& d : c.list) *response.add_meeting_devices() = d;
    ASSERT_EQ(sender->requests.size(), 1u);
    EXPECT_EQ(sender->requests[0]->options.retryPolicy.maxAttempts(), 1);
    sender->succeed(0, response);
    sender->requests.clear();
    EXPECT_FALSE(listError);
    EXPECT_EQ(listed.size(), c.list.size());
    EXPECT_EQ(takeEvents(), c.events);
    EXPECT_EQ(ids(*collection), c.stored);
  }
}

TEST_F(DeviceCollectionTest, OutOfOrderPushesApplyInVersionOrder) {
  auto collection = make();
  seed(*collection, {});
  collection->handlePushNotification(push(4, {deviceTestDevice("d", true, true)}));
  collection->handlePushNotification(push(3, {deviceTestDevice("d", true, false, "renamed")}));
  EXPECT_EQ(takeEvents(), std::vector<std::string>{});
  collection->handlePushNotification(push(2, {deviceTestDevice("d", false)}));
  EXPECT_EQ(takeEvents(), (std::vector<std::string>{
                              "WDFCollectionResourcesAddedEvent:d", "WDFCollectionResourcesModifiedEvent:d",
                              "WDFDevicesJoinedEvent:d", "WDFCollectionResourcesDeletedEvent:d", "WDFDevicesLeftEvent:d"}));
  EXPECT_EQ(collection->version(), 4);
  EXPECT_TRUE(collection->resources().empty());
}

TEST_F(DeviceCollectionTest, CreateSendsTheLocalDeviceAndStoresTheAnswer) {
  struct Case {
    const char* name;
    std::function<void(WDFMeetingInfoBuilder&)> configure;
    std::optional<std::string> displayName;
    bool token;
    std::vector<int> features;
    std::vector<int> capabilities;
    std::vector<int32_t> impressions;
  } cases[] = {
      {"plain", nullptr, std::nullopt, false, {}, {1}, {4206, 6136, 6137}},
      {"guest with empty name", nullptr, "", true, {}, {1}, {4207, 6136, 6137}},
      {"everything",
       [](WDFMeetingInfoBuilder& b) {
         auto options = std::make_shared<VideoCallOptions>();
         options->set_enable_breakout_rooms(true);
         options->set_enable_audio_video_locks(true);
         b.videoCallOptions = options;
         b.areClientSidePronounsEnabled = true;
         b.isClientSideEncryptionEnabled = true;
         b.canJoinViewerEnabledMeeting = true;
         b.canJoinAsPassiveViewer = true;
       },
       "Guest", false, {4}, {3, 4, 1, 2, 5, 6}, {4206, 6136, 6137}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sender->requests.clear();
    reporter->entries.clear();
    headerManager->token = c.token ? std::optional<WDFToken>(WDFToken{"5;c", 5, "c"}) : std::nullopt;
    auto collection = make([&](WDFMeetingInfoBuilder& b) {
      b.uuidPerAppInstall = "vendor";
      if (c.configure) c.configure(b);
    });
    auto promise = collection->createForMeetingSpaceID("space-1", "session-1", v1::MeetingDevice::JOINED, "",
                                                       c.displayName);
    ASSERT_EQ(sender->requests.size(), 1u);
    auto request = sender->requestAs<v1::CreateMeetingDeviceRequest>(0);
    EXPECT_EQ(request.meeting_space_id(), "space-1");
    EXPECT_EQ(request.client_id().size(), 32u);
    EXPECT_EQ(request.meeting_device().cloud_session_id(), "session-1");
    EXPECT_EQ(request.meeting_device().join_state(), v1::MeetingDevice::JOINED);
    EXPECT_EQ(request.meeting_device().display_name(), c.displayName.value_or(""));
    EXPECT_EQ(std::vector<int>(request.meeting_device().features().begin(), request.meeting_device().features().end()),
              c.features);
    EXPECT_EQ(std::vector<int>(request.meeting_device().client_capabilities().begin(),
                               request.meeting_device().client_capabilities().end()),
              c.capabilities);
    sender->requests[0]->responseHeadersValue = {{"etag", "7"}, {"x-qalv-meeting-debugid", "call-1"}};
    sender->succeed(0, deviceTestDevice("local", true));
    MainRunLoop::runUntilIdle();
    ASSERT_TRUE(promise.result() && promise.result()->isSuccess());
    EXPECT_EQ(collection->localDevice()->meeting_device_id(), "local");
    EXPECT_EQ(ids(*collection), std::vector<std::string>{"local+"});
    EXPECT_EQ(collection->version(), 7) << "a newer version is taken at once";
    EXPECT_EQ(collection->tolvaneID(), "call-1");
    EXPECT_EQ(reporter->types(), c.impressions);
    EXPECT_EQ(takeEvents(), std::vector<std::string>{}) << "no event for the created device";
  }
}

TEST_F(DeviceCollectionTest, OnlyTheFirstDebugIDNamesTheCall) {
  auto collection = make();
  collection->update(deviceTestDevice("a"));
  collection->update(deviceTestDevice("a"));
  sender->succeed(0, deviceTestDevice("a"));  // no header yet
  EXPECT_EQ(collection->tolvaneID(), std::nullopt);
  collection->update(deviceTestDevice("a"));
  sender->requests[1]->responseHeadersValue.emplace("x-qalv-meeting-debugid", "first");
  sender->succeed(1, deviceTestDevice("a"));
  sender->requests[2]->responseHeadersValue.emplace("x-qalv-meeting-debugid", "second");
  sender->succeed(2, deviceTestDevice("a"));
  EXPECT_EQ(collection->tolvaneID(), "first");
}

TEST_F(DeviceCollectionTest, UpdatesApplyTheirAnswers) {
  auto collection = make();
  seed(*collection, {deviceTestDevice("local", true), deviceTestDevice("b", true)});
  auto created = std::make_shared<const v1::MeetingDevice>(deviceTestDevice("local", true));
  collection->setLocalDevice(created);
  takeEvents();

  // No paths: no mask.
  auto single = collection->update(deviceTestDevice("b"));
  EXPECT_FALSE(sender->requestAs<v1::UpdateMeetingDeviceRequest>(0).has_update_mask());
  sender->succeed(0, deviceTestDevice("b", false, false, "b2"));
  EXPECT_EQ(takeEvents(), std::vector<std::string>{"WDFCollectionResourcesModifiedEvent:b"});
  EXPECT_TRUE(single.result() && single.result()->isSuccess());

  // With paths: the mask in order; a deleted answer is a deletion.
  collection->update(deviceTestDevice("local"), {"pronouns", "display_name"});
  auto request = sender->requestAs<v1::UpdateMeetingDeviceRequest>(1);
  EXPECT_EQ(std::vector<std::string>(request.update_mask().paths().begin(), request.update_mask().paths().end()),
            (std::vector<std::string>{"pronouns", "display_name"}));
  sender->succeed(1, deviceTestDevice("local", true, true));
  EXPECT_EQ(takeEvents(),
            (std::vector<std::string>{"WDFCollectionResourcesDeletedEvent:local", "WDFDevicesLeftEvent:local"}));
  ASSERT_TRUE(collection->localDevice());
  EXPECT_TRUE(collection->localDevice()->deleted()) << "the deleted copy stays the local device";
  EXPECT_EQ(collection->resources().count("local"), 0u);

  // Bulk: always a mask; the answered devices are modifications.
  auto bulk = collection->updateDevicesWithIDs({"b"}, deviceTestDevice(""), {});
  auto bulkRequest = sender->requestAs<v1::BulkUpdateMeetingDevicesRequest>(2);
  EXPECT_TRUE(bulkRequest.has_update_mask());
  EXPECT_EQ(bulkRequest.meeting_space_id(), "space-1");
  v1::BulkUpdateMeetingDevicesResponse bulkResponse;
  *bulkResponse.add_response_items()->mutable_meeting_device() = deviceTestDevice("b", true);
  bulkResponse.add_response_items()->set_meeting_device_id("gone");
  sender->succeed(2, bulkResponse);
  EXPECT_EQ(takeEvents(), (std::vector<std::string>{"WDFCollectionResourcesModifiedEvent:b", "WDFDevicesJoinedEvent:b"}));

  // A failure changes nothing and rejects.
  auto failed = collection->update(deviceTestDevice("b"));
  sender->fail(3, WDFMakeGRPCError(9, "No."));
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(failed.result() && failed.result()->isFailure());
  EXPECT_EQ(takeEvents(), std::vector<std::string>{});
}

TEST_F(DeviceCollectionTest, HostActionsApplyTheirAnswers) {
  struct Case {
    const char* name;
    std::function<Promise<WDFRequestResult>(WDFDeviceCollectionImpl&)> call;
    std::string path;
    std::vector<std::string> events;
    std::vector<int32_t> impressions;
  } cases[] = {
      {"promote", [](WDFDeviceCollectionImpl& c) { return c.promoteDeviceToCohost("b"); }, "PromoteCohost",
       {"WDFCollectionResourcesModifiedEvent:b"}, {7860, 7862}},
      {"demote", [](WDFDeviceCollectionImpl& c) { return c.demoteDeviceFromCohost("b"); }, "DemoteCohost",
       {"WDFCollectionResourcesModifiedEvent:b"}, {7863, 7865}},
      {"block", [](WDFDeviceCollectionImpl& c) { return c.blockUser("b"); }, "BlockUser",
       {"WDFCollectionResourcesDeletedEvent:b", "WDFDevicesLeftEvent:b"}, {8703, 8704}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sender->requests.clear();
    auto collection = make();
    seed(*collection, {deviceTestDevice("b", true)});
    takeEvents();
    reporter->entries.clear();
    auto promise = c.call(*collection);
    EXPECT_EQ(sender->requests[0]->methodPath, "/zintra.rtc.meetings.v1.MeetingDeviceService/" + c.path);
    v1::PromoteCohostResponse response;  // the three answers share one layout
    *response.add_meeting_devices() = deviceTestDevice("b", true, false, "host");
    sender->succeed(0, response);
    MainRunLoop::runUntilIdle();
    EXPECT_TRUE(promise.result() && promise.result()->isSuccess());
    EXPECT_EQ(takeEvents(), c.events);
    EXPECT_EQ(reporter->types(), c.impressions);
  }
}

TEST_F(DeviceCollectionTest, LocalDeviceReadNeedsTheExperimentAndCopiesAcknowledgements) {
  auto disabled = make();
  auto refused = disabled->getLocalDeviceWithFieldMask("meeting_device_id");
  MainRunLoop::runUntilIdle();
  ASSERT_TRUE(refused.result() && refused.result()->isFailure());
  EXPECT_EQ(refused.result()->error().domain(), kWDFAckFallbackDisabledDomain);
  EXPECT_EQ(refused.result()->error().code(), -1);
  EXPECT_TRUE(sender->requests.empty());

  auto collection = make([](WDFMeetingInfoBuilder& b) { b.isAckFallbackEnabled = true; });
  collection->setLocalDevice(std::make_shared<const v1::MeetingDevice>(deviceTestDevice("local", true)));
  auto read = collection->getLocalDeviceWithFieldMask("meeting_device_id,ack_requirements");
  ASSERT_EQ(sender->requests.size(), 1u);
  EXPECT_EQ(sender->requestAs<v1::GetMeetingDeviceRequest>(0).device_id(), "local");
  const auto& headers = sender->requests[0]->options.requestHeaders;
  ASSERT_EQ(headers.count("x-qalv-fieldmask"), 1u);
  EXPECT_EQ(headers.find("x-qalv-fieldmask")->second, "meeting_device_id,ack_requirements");
  v1::MeetingDevice answer = deviceTestDevice("local", false, false, "ignored");
  answer.add_ack_requirements();
  sender->requests[0]->responseHeadersValue.emplace("etag", "99");
  sender->succeed(0, answer);
  MainRunLoop::runUntilIdle();
  ASSERT_TRUE(read.result() && read.result()->isSuccess());
  EXPECT_EQ(collection->localDevice()->ack_requirements_size(), 1);
  EXPECT_TRUE(collection->localDevice()->joined()) << "only the acknowledgements are taken";
  EXPECT_NE(collection->version(), 99) << "the read ignores versions";
  EXPECT_EQ(takeEvents(), std::vector<std::string>{});
}

TEST(DeviceCollectionLanguageTest, PreferredLanguageBecomesATag) {
  struct Case {
    const char* language;
    const char* lang;
    std::optional<std::string> tag;
  } cases[] = {
      {"", "en_US.UTF-8", "en-US"}, {"de_DE:en", "C", "de-DE"}, {"", "C", std::nullopt},
      {"", "", std::nullopt},        {"", "fr_FR@euro", "fr-FR"}, {"", "x\ny", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    setenv("LANGUAGE", c.language, 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(WDFPreferredLanguageTag(), c.tag);
  }
  unsetenv("LANGUAGE");
  unsetenv("LANG");
}

TEST_F(DeviceCollectionTest, CleanUpForgetsOnlyTheLocalDevice) {
  auto collection = make();
  seed(*collection, {deviceTestDevice("local", true)});
  collection->setLocalDevice(collection->resources().at("local"));
  collection->cleanUp();
  EXPECT_FALSE(collection->localDevice());
  EXPECT_FALSE(collection->isActive());
  EXPECT_EQ(ids(*collection), std::vector<std::string>{"local+"});
}

}  // namespace
