#include "voskkit/Signaling/Collections/WDFMessageCollectionImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/message_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"
#include "voskkit/HelpersTesting/HelperTestSupport.h"
#include "voskkit/Signaling/WDFGRPCErrors.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using platform::dispatch::MainRunLoop;

v1::MeetingMessage messageTestMessage(const std::string& id, int64_t seconds, int32_t nanos = 0,
                                      const std::string& text = "hi") {
  v1::MeetingMessage message;
  message.set_meeting_message_id(id);
  message.mutable_timestamp()->set_seconds(seconds);
  message.mutable_timestamp()->set_nanos(nanos);
  message.mutable_message_content()->set_text_message(text);
  return message;
}

class MessageEventRecorder : public PSObject {
 public:
  // One entry per added event: its message ids in order.
  std::vector<std::vector<std::string>> added;
};

class MessageCollectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WDFCollectionImpl::Params params;
    params.impressionReporter = reporter;
    WDFMeetingInfoBuilder builder(nullptr);
    builder.retryPolicy = WDFRequestRetryPolicy::noRetryPolicy();
    params.meetingInfo = builder.build();
    params.requestSender = sender;
    collection = std::make_shared<WDFMessageCollectionImpl>(params);
    collection->willStartSyncingWithMeetingSpaceID("space-1");
    collection->addSubscriber<WDFCollectionResourcesAddedEvent>(
        recorder, [](MessageEventRecorder& r, const WDFCollectionResourcesAddedEvent& e) {
          std::vector<std::string> ids;
          for (const auto& m : e.resourcesOfType<v1::MeetingMessage>()) ids.push_back(m->meeting_message_id());
          r.added.push_back(ids);
        });
    // Version 1, nothing stored.
    v1::SyncMeetingSpaceCollectionsResponse response;
    response.mutable_messages()->mutable_full()->mutable_sync_metadata()->set_version(1);
    EXPECT_TRUE(collection->handleSyncResponse(response));
  }
  void push(int64_t version, const std::vector<v1::MeetingMessage>& messages) {
    v1::MeetingsPushNotification envelope;
    envelope.mutable_messages_update()->mutable_sync_metadata()->set_version(version);
    for (const auto& m : messages) *envelope.mutable_messages_update()->add_modified() = m;
    collection->handlePushNotification(envelope);
    MainRunLoop::runUntilIdle();
  }
  std::string storedText(const std::string& id) const {
    for (const auto& m : collection->resources()) {
      if (m->meeting_message_id() == id) return m->message_content().text_message();
    }
    return "<none>";
  }
  size_t received() const {
    auto types = reporter->types();
    return static_cast<size_t>(std::count(types.begin(), types.end(), kWDFImpressionChatMessageReceived));
  }

  std::shared_ptr<FakeGRPCRequestSender> sender = std::make_shared<FakeGRPCRequestSender>();
  std::shared_ptr<RecordingImpressionReporter> reporter = std::make_shared<RecordingImpressionReporter>();
  std::shared_ptr<MessageEventRecorder> recorder = std::make_shared<MessageEventRecorder>();
  std::shared_ptr<WDFMessageCollectionImpl> collection;
};

TEST_F(MessageCollectionTest, NewMessagesArePublishedOnceInTimestampOrder) {
  push(2, {messageTestMessage("c", 10, 500000000), messageTestMessage("b", 10, 200000000),
           messageTestMessage("a", 9, 900000000)});
  push(3, {messageTestMessage("b", 10, 200000000, "edited"), messageTestMessage("d", 11)});
  push(4, {messageTestMessage("a", 9)});
  // A sync brings nothing new.
  v1::SyncMeetingSpaceCollectionsResponse response;
  auto* full = response.mutable_messages()->mutable_full();
  full->mutable_sync_metadata()->set_version(5);
  *full->add_messages() = messageTestMessage("d", 11);
  *full->add_messages() = messageTestMessage("e", 1);
  ASSERT_TRUE(collection->handleSyncResponse(response));
  MainRunLoop::runUntilIdle();

  EXPECT_EQ(recorder->added, (std::vector<std::vector<std::string>>{{"a", "b", "c"}, {"d"}, {"e"}}));
  EXPECT_EQ(storedText("b"), "hi") << "a known message keeps its first copy";
  EXPECT_EQ(collection->resources().size(), 5u);
  EXPECT_EQ(received(), 5u);
  EXPECT_EQ(collection->version(), 5);
}

TEST_F(MessageCollectionTest, SendingStoresTheAnswerWithoutAnEventAndCountsUpTheDedupeId) {
  struct Case {
    const char* name;
    std::optional<int> failCode;
    std::vector<int32_t> impressions;
  } cases[] = {
      {"success", std::nullopt, {3801, 3805}},
      {"server error", 14, {3801, 3807}},
      {"client error", 9, {3801, 3806}},
      {"cancelled", 1, {3801, 3806}},
  };
  int64_t expectedDedupeId = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sender->requests.clear();
    reporter->entries.clear();
    auto promise = collection->createForMeetingSpaceID("space-2", "");
    auto request = sender->requestAs<v1::CreateMeetingMessageRequest>(0);
    EXPECT_EQ(request.meeting_space_id(), "space-2");
    EXPECT_EQ(request.meeting_message().content_type(), v1::MeetingMessage::CHAT);
    EXPECT_EQ(request.meeting_message().message_content().text_message(), "");
    EXPECT_EQ(request.meeting_message().client_dedupe_id(), expectedDedupeId++);
    if (c.failCode) {
      sender->fail(0, WDFMakeGRPCError(*c.failCode, "Refused."));
    } else {
      sender->succeed(0, messageTestMessage("own", 3));
    }
    MainRunLoop::runUntilIdle();
    ASSERT_TRUE(promise.result());
    EXPECT_EQ(promise.result()->isSuccess(), !c.failCode);
    EXPECT_EQ(reporter->types(), c.impressions);
  }
  EXPECT_EQ(storedText("own"), "hi");
  // The own message coming back by push is already known.
  push(2, {messageTestMessage("own", 3)});
  EXPECT_TRUE(recorder->added.empty());
}

TEST_F(MessageCollectionTest, ListingAddsUnknownMessagesAndAnswersTheHandler) {
  push(2, {messageTestMessage("a", 1)});
  recorder->added.clear();
  struct Case {
    const char* name;
    std::optional<int> failCode;
    int32_t impression;
  } cases[] = {{"success", std::nullopt, 3802}, {"server error", 4, 3804}, {"client error", 5, 3803}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sender->requests.clear();
    reporter->entries.clear();
    int calls = 0;
    bool gotResponse = false;
    std::optional<Error> gotError;
    collection->listForMeetingSpaceID("space-1", [&](auto response, std::optional<Error> error) {
      ++calls;
      gotResponse = response != nullptr;
      gotError = error;
    });
    EXPECT_EQ(sender->requestAs<v1::ListMeetingMessagesRequest>(0).meeting_space_id(), "space-1");
    if (c.failCode) {
      sender->fail(0, WDFMakeGRPCError(*c.failCode, "Refused."));
    } else {
      v1::ListMeetingMessagesResponse response;
      *response.add_meeting_messages() = messageTestMessage("a", 1, 0, "changed");
      *response.add_meeting_messages() = messageTestMessage("z", 2);
      sender->succeed(0, response);
    }
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(gotResponse, !c.failCode);
    EXPECT_EQ(gotError.has_value(), c.failCode.has_value());
    EXPECT_EQ(reporter->types().front(), c.impression);
  }
  EXPECT_EQ(recorder->added, (std::vector<std::vector<std::string>>{{"z"}}));
  EXPECT_EQ(storedText("a"), "hi");
}

}  // namespace
