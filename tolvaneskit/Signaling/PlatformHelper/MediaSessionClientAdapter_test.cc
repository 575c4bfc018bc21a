#include "tolvaneskit/Signaling/PlatformHelper/MediaSessionClientAdapter.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <string>

#include "platform/rtc/testing/ManualTaskQueue.h"
#include "protos/wire/zintra/rtc/largeaudience/v1/broadcast_view_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_resource.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_service.pb.h"
#include "tolvaneskit/Call/BOJTolvaneCallInfo.h"
#include "tolvaneskit/Signaling/Thread/BOJSharedSignalingThread.h"

namespace {

namespace meetings = zintra::rtc::meetings::v1;

class AdapterTestSessionClient : public BOJSessionClient {
 public:
  std::map<std::string, std::string> headers;
  int64_t timeoutSeconds = -1;
  MediaSessionCompletion completion;

  void createMediaSession(const meetings::CreateMediaSessionRequest&, const std::map<std::string, std::string>& h,
                          int64_t t, MediaSessionCompletion c) override {
    headers = h;
    timeoutSeconds = t;
    completion = std::move(c);
  }
};

TEST(MediaSessionClientAdapterTest, TimeoutsBecomeWholeSecondsTowardZero) {
  const struct {
    double seconds;
    int64_t whole;
  } cases[] = {{2.9, 2}, {3, 3}, {0.5, 0}, {0, 0}, {-1.5, -1}, {std::numeric_limits<double>::quiet_NaN(), 0},
               {1e300, std::numeric_limits<int32_t>::max()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(MediaSessionClientAdapter::wholeSeconds(c.seconds), c.whole);
  }
}

// How a create call ends, by what the session client answers.
TEST(MediaSessionClientAdapterTest, AnswersCompleteTheCallOnTheSignallingThread) {
  auto withName = [](const char* name) {
    auto m = std::make_shared<meetings::MediaSession>();
    m->set_name(name);
    return m;
  };
  const struct {
    const char* label;
    std::shared_ptr<const meetings::MediaSession> response;
    std::optional<Error> error;
    absl::StatusCode code;
  } cases[] = {
      {"answer", withName("sessions/1"), std::nullopt, absl::StatusCode::kOk},
      {"error", nullptr, Error("io.grpc", 5), absl::StatusCode::kNotFound},
      {"no response, no error", nullptr, std::nullopt, absl::StatusCode::kInternal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    platform::rtc::ManualTaskQueue queue;
    BOJSharedSignalingThread thread(&queue);
    auto client = std::make_shared<AdapterTestSessionClient>();
    MediaSessionClientAdapter adapter(client, nullptr, thread);

    auto call = std::make_shared<stennic::CreateMediaSessionCall>();
    call->timeout_seconds = 2.9;
    call->request_headers = {{"x-goog", "1"}};
    std::optional<absl::Status> status;
    std::string name;
    call->on_complete = [&](std::shared_ptr<stennic::CreateMediaSessionCall> done, const absl::Status& s) {
      status = s;
      if (done->response) name = done->response->name();
    };
    adapter.CreateMediaSession(call);
    EXPECT_EQ(client->timeoutSeconds, 2);
    EXPECT_EQ(client->headers, call->request_headers);

    client->completion(c.response, {{"x-reply", "r"}}, c.error);
    EXPECT_FALSE(status) << "completed only on the signalling thread";
    queue.runUntilIdle();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->code(), c.code);
    EXPECT_EQ(name, c.response ? c.response->name() : "");
  }
}

TEST(MediaSessionClientAdapterTest, MissingViewerClientFailsTheCall) {
  platform::rtc::ManualTaskQueue queue;
  BOJSharedSignalingThread thread(&queue);
  MediaSessionClientAdapter adapter(std::make_shared<AdapterTestSessionClient>(), nullptr, thread);
  auto call = std::make_shared<stennic::JoinViewerCall>();
  std::optional<absl::Status> status;
  call->on_complete = [&](auto, const absl::Status& s) { status = s; };
  adapter.JoinViewer(call);
  queue.runUntilIdle();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code(), absl::StatusCode::kUnavailable);
}

}  // namespace
