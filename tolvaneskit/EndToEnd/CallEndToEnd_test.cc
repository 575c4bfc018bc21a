// One call from prepare to the statistics-log upload: the call object and
// its real signalling side run on the process's shared signalling thread,
// the REST transport talks HTTP to the local meetings service on 127.0.0.1,
// and the media-session fake stands in for the media library.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "communication/stennic/testing/fake_media_session.h"
#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/chat/frontend/tolvanes/log_data.pb.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/chat/logging/log_request.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/meeting_id.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "tolvaneskit/Analytics/testing/FakeBramwispManager.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"
#include "tolvaneskit/Call/Object/BOJTolvaneCall.h"
#include "tolvaneskit/Signaling/Thread/BOJSharedSignalingThread.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"
#include "tools/local-meetings/LocalMeetingsRest.h"

namespace {

using platform::dispatch::MainRunLoop;

class EndToEndRecorder : public PSObject {
 public:
  std::vector<std::string> events;
  std::optional<std::string> cloudSessionID;
  std::optional<int32_t> endCause;
};

TEST(CallEndToEndTest, PrepareJoinLeaveAndUploadTheLog) {
  MainRunLoop::markMainThread();
  local_meetings::LocalMeetingsRest rest(nullptr);
  local_meetings::LocalMeetingsRestOptions restOptions;
  restOptions.acceptedTokens = {"call-token"};
  ASSERT_NE(rest.start(restOptions), 0);

  auto authorizer = std::make_shared<FakeAuthorizer>();
  authorizer->token = "call-token";
  auto delegate = std::make_shared<FakeLoksetClientDelegate>();
  delegate->fakeAuthorizer = authorizer;
  delegate->accountID = "";  // no diagnostic log files

  BOJSharedSignalingThread& thread = BOJSharedSignalingThread::sharedInstance();
  std::atomic<stennic::testing::FakeMediaSession*> session{nullptr};
  auto bramwisp = std::make_shared<FakeBramwispManager>();
  BOJTolvaneCallCollaborators collaborators;
  collaborators.mediaSessionFactory =
      stennic::testing::FakeMediaSession::factory(thread.taskQueue(), [&](auto* made) { session = made; });
  collaborators.connectMeeting = stennic::testing::FakeMediaSession::connectMeetingFunction();
  collaborators.bramwispManagerFactory = std::make_shared<BOJBramwispManagerFactory>(
      [bramwisp](int32_t, std::weak_ptr<BOJLoksetClientDelegate>, std::shared_ptr<BOJLogIDProvider>) {
        return bramwisp;
      });
  auto statisticsQueue = platform::dispatch::DispatchQueue::createSerial("endtoend.statistics");
  collaborators.statisticsQueue = statisticsQueue;
  const auto defaultsPath =
      std::filesystem::temp_directory_path() / ("call-e2e-" + std::to_string(::getpid()) + ".json");
  collaborators.userDefaults = platform::storage::UserDefaults::atPath(defaultsPath);

  BOJTolvaneCallInfoBuilder builder;
  builder.participantLogID = "plog-e2e";
  builder.loksetBaseURL = rest.baseURL();
  auto call = BOJTolvaneCall::make(builder.build(), delegate, nullptr, nullptr, nullptr, nullptr,
                                   BOJTolvaneCall::kDefaultLogSource, std::move(collaborators));

  auto recorder = std::make_shared<EndToEndRecorder>();
  call->addSubscriber<BOJTolvaneCallEvent>(recorder, [](EndToEndRecorder& r, const BOJTolvaneCallEvent& e) {
    r.events.push_back(e.eventClass().name);
    if (auto* id = dynamic_cast<const BOJTolvaneCallCloudMediaSessionIDAvailableEvent*>(&e)) {
      r.cloudSessionID = id->cloudSessionID();
    }
    if (auto* left = dynamic_cast<const BOJTolvaneCallLeftEvent*>(&e)) r.endCause = left->endCause();
  }, platform::dispatch::DispatchQueue::main());

  // Prepare: the session is made and set up, and connects once the
  // meeting is bound to it; its id arrives meanwhile.
  com::zintra::wolk::mediaengines::sdk::MeetingId meetingId;
  meetingId.mutable_vosk_id();
  call->prepare(2, meetingId);
  EXPECT_TRUE(call->isReadyForJoin());
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return session.load() != nullptr; }));
  std::atomic<int> stateAtSessionID{-1};
  thread.execute([&] {
    session.load()->setMediaSessionId("cloud-e2e");
    stateAtSessionID = session.load()->media_state();
  });
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return stateAtSessionID.load() != -1; }));
  EXPECT_EQ(stateAtSessionID.load(), com::zintra::wolk::mediaengines::sdk::CONNECTING);
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return recorder->cloudSessionID.has_value(); }));
  EXPECT_EQ(*recorder->cloudSessionID, "cloud-e2e");
  EXPECT_FALSE(call->isConnected());

  // Join: the meeting binding lets the session connect.
  BOJTolvaneCallResolveInfo resolveInfo;
  resolveInfo.tolvaneID = "call-e2e";
  resolveInfo.localParticipantID = "local-e2e";
  resolveInfo.meetingSpaceID = "space-e2e";
  resolveInfo.meetingCode = "abc-defg-hij";
  call->join(resolveInfo);

  // Joined.
  ASSERT_TRUE(MainRunLoop::runUntil([&] {
    return call->isConnected() ||
           (!recorder->events.empty() && recorder->events.back() == "BOJTolvaneCallJoinErrorEvent");
  }));
  ASSERT_TRUE(call->isConnected());
  EXPECT_TRUE(call->wasJoined());
  EXPECT_EQ(call->tolvaneID(), "call-e2e");

  // Leave: the session disconnects and the call is left with its end cause.
  call->leave(3, 0);
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return call->callState() == BOJTolvaneCallState::kLeft; }));
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return recorder->endCause.has_value(); }));
  EXPECT_EQ(*recorder->endCause, 3);
  EXPECT_EQ(call->endCause(), 3);

  // The statistics log goes to the service.
  chat::frontend::tolvanes::LogData logData;
  call->uploadLogData(logData, "");
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return !rest.logUploads().empty(); }));
  chat::frontend::tolvanes::MediaSessionLogRequest uploaded;
  ASSERT_TRUE(uploaded.ParseFromString(rest.logUploads().front()));
  EXPECT_EQ(uploaded.session_id(), "cloud-e2e");
  EXPECT_EQ(uploaded.log_data().log_source(), 58);
  auto log = rest.requestLog();
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(log.back().authorised);
  EXPECT_EQ(log.back().status, 200);

  auto impressionsSeen = [&] {
    statisticsQueue->sync([] {});
    std::vector<int32_t> out;
    for (const auto& r : bramwisp->logged()) out.push_back(r.tolvane_log_entry().impression_entry().type());
    return out;
  };
  ASSERT_TRUE(MainRunLoop::runUntil([&] {
    auto seen = impressionsSeen();
    return std::find(seen.begin(), seen.end(), BOJTolvaneCall::kImpressionStatsUploadSucceeded) != seen.end();
  }));
  auto seen = impressionsSeen();
  for (int32_t expected : {BOJTolvaneCall::kImpressionJoinAttempted, BOJTolvaneCall::kImpressionJoinSuccess,
                           BOJTolvaneCall::kImpressionLeaveRequested}) {
    EXPECT_NE(std::find(seen.begin(), seen.end(), expected), seen.end()) << expected;
  }

  // Each milestone once; the left event last.
  for (const char* name : {"BOJTolvaneCallCloudMediaSessionIDAvailableEvent", "BOJTolvaneCallTolvaneIDUpdatedEvent",
                           "BOJTolvaneCallJoinedEvent", "BOJTolvaneCallLeftEvent"}) {
    EXPECT_EQ(std::count(recorder->events.begin(), recorder->events.end(), name), 1) << name;
  }
  EXPECT_EQ(recorder->events.back(), "BOJTolvaneCallLeftEvent");

  std::weak_ptr<BOJTolvaneCall> weak = call;
  call.reset();
  MainRunLoop::runUntil([&] { return weak.expired(); });
  rest.stop();
  std::filesystem::remove(defaultsPath);
}

}  // namespace
