#include "communication/stennic/testing/fake_media_session.h"

#include <api/make_ref_counted.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/rtc/testing/ManualTaskQueue.h"
#include "protos/wire/chat/frontend/tolvanes/sync_metadata.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/meeting_id.pb.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"
#include "protos/wire/communication/meetings/reactions/reactions.pb.h"

namespace {

namespace sdk = com::zintra::wolk::mediaengines::sdk;
using stennic::testing::FakeMediaSession;

class StateRecorder : public sigslot::has_slots<> {
 public:
  void OnState(stennic::MediaState state, stennic::MediaStateChangeReason reason) {
    seen.push_back(std::to_string(state) + "/" + std::to_string(reason));
  }
  std::vector<std::string> seen;
};

// What the kit's ConnectMeeting does to a fake session.
void bindToMeeting(FakeMediaSession& session) {
  FakeMediaSession::connectMeetingFunction()(&session, stennic::ConnectMeetingParams{});
}

TEST(FakeMediaSessionTest, WalksTheStatesLikeTheRealSession) {
  const struct {
    const char* name;
    std::function<void(FakeMediaSession&)> act;
    std::vector<std::string> expected;
  } cases[] = {
      {"connect, bind, then leave",
       [](FakeMediaSession& s) {
         s.Connect(sdk::MeetingId());
         bindToMeeting(s);
         s.Disconnect();
       },
       {"2/0", "3/0", "5/1"}},
      {"connect waits for the meeting binding", [](FakeMediaSession& s) { s.Connect(sdk::MeetingId()); }, {"2/0"}},
      {"bound before connect",
       [](FakeMediaSession& s) {
         bindToMeeting(s);
         s.Connect(sdk::MeetingId());
       },
       {"2/0", "3/0"}},
      {"a viewer connects without a binding",
       [](FakeMediaSession& s) {
         s.setViewer(true);
         s.Connect(sdk::MeetingId());
       },
       {"2/0", "3/0"}},
      {"connect refused once bound",
       [](FakeMediaSession& s) {
         s.setConnectOutcome(false, sdk::SIGNALING_TIMEOUT);
         s.Connect(sdk::MeetingId());
         bindToMeeting(s);
       },
       {"2/0", "5/6"}},
      {"leave before connecting", [](FakeMediaSession& s) { s.Disconnect(); }, {"5/1"}},
      {"leave while waiting for the binding",
       [](FakeMediaSession& s) {
         s.Connect(sdk::MeetingId());
         s.Disconnect();
         bindToMeeting(s);
       },
       {"2/0", "5/1"}},
      {"server drops the call",
       [](FakeMediaSession& s) {
         s.Connect(sdk::MeetingId());
         bindToMeeting(s);
         s.disconnectFromServer(sdk::NETWORK);
       },
       {"2/0", "5/3"}},
      {"second connect and binding ignored",
       [](FakeMediaSession& s) {
         s.Connect(sdk::MeetingId());
         bindToMeeting(s);
         s.Connect(sdk::MeetingId());
         bindToMeeting(s);
       },
       {"2/0", "3/0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::rtc::ManualTaskQueue queue;
    FakeMediaSession session(&queue);
    StateRecorder recorder;
    session.SignalMediaStateChanged.connect(&recorder, &StateRecorder::OnState);
    EXPECT_EQ(session.media_state(), sdk::INITIALIZED);
    c.act(session);
    queue.runUntilIdle();
    EXPECT_EQ(recorder.seen, c.expected);
  }
}

TEST(FakeMediaSessionTest, IgnoresOperationsOnceDisconnected) {
  platform::rtc::ManualTaskQueue queue;
  FakeMediaSession session(&queue);
  session.SetCaptionsEnabled(true);
  session.Disconnect();
  ASSERT_EQ(session.media_state(), sdk::DISCONNECTED);

  const struct {
    const char* op;
    std::function<void()> call;
  } ops[] = {
      {"Connect", [&] { session.Connect(sdk::MeetingId()); }},
      {"Disconnect", [&] { session.Disconnect(); }},
      {"CreateLocalVideoSource", [&] { EXPECT_EQ(session.CreateLocalVideoSource(), nullptr); }},
      {"SetCaptionsEnabled", [&] { session.SetCaptionsEnabled(false); }},
      {"SetCloudBlurRadius", [&] { session.SetCloudBlurRadius(3); }},
      {"SetMobileDenoiserEnabled",
       [&] { EXPECT_EQ(session.SetMobileDenoiserEnabled(true), absl::InternalError("MediaState is DISCONNECTED")); }},
      {"SetReactionsEnabled", [&] { EXPECT_FALSE(session.SetReactionsEnabled(true).ok()); }},
      {"SendViewerMessage",
       [&] {
         bool failed = false;
         session.SendViewerMessage(nullptr, {}, "LeaveRequest", [&](absl::Status s) { failed = !s.ok(); });
         EXPECT_TRUE(failed);
       }},
  };
  std::vector<std::string> expected;
  for (const auto& op : ops) {
    SCOPED_TRACE(op.op);
    op.call();
    expected.push_back(std::string("Ignoring ") + op.op + "; session is disconnected.");
  }
  EXPECT_EQ(session.ignored(), expected);
  // The cookie and the reports are not guarded; the end cause needs a call that started.
  session.SetTolvaneCookie({});
  EXPECT_FALSE(session.ReportEndCause(3));
  EXPECT_EQ(session.calls(), (std::vector<std::string>{"SetCaptionsEnabled(1)", "Disconnect", "SetTolvaneCookie(0)"}));
}

TEST(FakeMediaSessionTest, FactoryAndConnectMeetingRecordOnTheSession) {
  platform::rtc::ManualTaskQueue queue;
  FakeMediaSession* made = nullptr;
  std::unique_ptr<stennic::MediaSessionInterface> session =
      FakeMediaSession::factory(&queue, [&](FakeMediaSession* s) { made = s; })({}, nullptr, {}, std::nullopt);
  ASSERT_NE(session, nullptr);
  ASSERT_EQ(made, session.get());
  EXPECT_FALSE(made->isViewer());
  stennic::ConnectMeetingFunction connectMeeting = FakeMediaSession::connectMeetingFunction();
  stennic::ConnectMeetingParams params;
  params.tolvane_id = "t";
  params.local_participant_id = "p";
  params.meeting_space_id = "s";
  params.meeting_code = "abc-defg-hij";
  connectMeeting(session.get(), params);
  session->Connect(sdk::MeetingId());
  queue.runUntilIdle();
  EXPECT_TRUE(session->ReportEndCause(3));
  session->Disconnect();
  queue.runUntilIdle();
  connectMeeting(session.get(), {});
  EXPECT_EQ(made->calls(), (std::vector<std::string>{"ConnectMeeting(t,p,s,abc-defg-hij)", "Connect",
                                                     "ReportEndCause(3)", "Disconnect"}));
  EXPECT_EQ(made->ignored(), std::vector<std::string>{"Ignoring ConnectMeeting; session is disconnected."});
}

TEST(FakeMediaSessionTest, FactoryMakesViewersFromTheOptions) {
  platform::rtc::ManualTaskQueue queue;
  for (bool bots : {false, true}) {
    SCOPED_TRACE(bots ? "viewer bots" : "viewer");
    stennic::VideoCallOptions options;
    if (bots) {
      options.mutable_viewer_config()->set_enable_viewer_mode_bots(true);
    } else {
      options.mutable_viewer_config()->set_enable_viewer_mode(true);
    }
    FakeMediaSession* made = nullptr;
    auto session = FakeMediaSession::factory(&queue, [&](FakeMediaSession* s) { made = s; })(options, nullptr, {},
                                                                                             std::nullopt);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isViewer());
    session->Connect(sdk::MeetingId());
    queue.runUntilIdle();
    EXPECT_EQ(session->media_state(), sdk::CONNECTED);
  }
}

TEST(FakeMediaSessionTest, RemoteSourcesComeAndGoWithTheirHint) {
  platform::rtc::ManualTaskQueue queue;
  FakeMediaSession session(&queue);
  struct Hints : sigslot::has_slots<> {
    void OnVideo(const stennic::SourceChangeHint<stennic::RemoteVideoSourceInterface>& h) {
      seen.push_back("video +" + std::to_string(h.added.size()) + " -" + std::to_string(h.removed.size()));
    }
    std::vector<std::string> seen;
  } hints;
  session.SignalRemoteVideoSourcesChanged.connect(&hints, &Hints::OnVideo);

  rtc::scoped_refptr<stennic::RemoteVideoSourceInterface> a =
      rtc::make_ref_counted<stennic::testing::FakeRemoteVideoSource>("e1", "p1");
  rtc::scoped_refptr<stennic::RemoteVideoSourceInterface> b =
      rtc::make_ref_counted<stennic::testing::FakeRemoteVideoSource>("e2", "p2");
  session.addRemoteVideoSource(a);
  session.addRemoteVideoSource(b);
  EXPECT_EQ(session.RemoteVideoSourcesForEndpoint("e1").size(), 1u);
  EXPECT_TRUE(session.RemoteVideoSourcesForEndpoint("e1").contains(a));
  session.removeRemoteVideoSource(a);
  session.removeRemoteVideoSource(a);  // Already gone: no signal.
  EXPECT_TRUE(session.RemoteVideoSourcesForEndpoint("e1").empty());
  EXPECT_EQ(hints.seen, (std::vector<std::string>{"video +1 -0", "video +1 -0", "video +0 -1"}));
}

}  // namespace
