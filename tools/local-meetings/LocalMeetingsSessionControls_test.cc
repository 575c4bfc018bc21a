// The test controls of media-session answers: a chosen "etag", JoinViewer
// answers that say the conference has not started, and the viewer-session
// provider that answers a started one.

#include "protos/wire/zintra/rtc/largeaudience/v1/broadcast_view_service.grpc.pb.h"
#include "tools/local-meetings/LocalMeetingsTestFixture.h"

namespace local_meetings {
namespace {

namespace las = zintra::rtc::largeaudience::v1;
using testing_fixture::invoke;
using testing_fixture::LocalMeetingsServiceTest;

TEST_F(LocalMeetingsServiceTest, MediaSessionAnswersCarryTheChosenEtag) {
  v1::CreateMediaSessionRequest create;
  v1::MediaSession created;
  EXPECT_FALSE(invoke(sessions_.get(), &v1::MediaSessionService::Stub::CreateMediaSession, create, &created).has("etag"));

  service_.setMediaSessionEtag("abc");
  auto reply = invoke(sessions_.get(), &v1::MediaSessionService::Stub::CreateMediaSession, create, &created);
  ASSERT_TRUE(reply.status.ok());
  EXPECT_EQ(reply.header("etag"), "abc");
  v1::GetMediaSessionRequest get;
  get.set_name(created.name());
  v1::MediaSession got;
  EXPECT_EQ(invoke(sessions_.get(), &v1::MediaSessionService::Stub::GetMediaSession, get, &got).header("etag"), "abc");

  service_.setMediaSessionEtag(std::nullopt);
  EXPECT_FALSE(invoke(sessions_.get(), &v1::MediaSessionService::Stub::GetMediaSession, get, &got).has("etag"));
}

TEST_F(LocalMeetingsServiceTest, JoinViewerWaitsAsOftenAsAsked) {
  auto views = las::BroadcastViewService::NewStub(channel_);
  las::JoinViewerRequest join;
  join.set_name("live-1");
  join.mutable_media_session()->set_name("mine");
  service_.answerJoinViewerWaiting(2, std::nullopt);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    if (i == 1) service_.answerJoinViewerWaiting(1, 4);
    las::JoinViewerResponse response;
    ASSERT_TRUE(invoke(views.get(), &las::BroadcastViewService::Stub::JoinViewer, join, &response).status.ok());
    EXPECT_EQ(response.has_media_session(), i == 2);
    EXPECT_EQ(response.has_polling_interval(), i != 0);
    if (i == 1) {
      EXPECT_EQ(response.polling_interval().seconds(), 4);
    }
  }
}

TEST_F(LocalMeetingsServiceTest, AStartedJoinViewerIsAnsweredByTheViewerSessionProvider) {
  auto views = las::BroadcastViewService::NewStub(channel_);
  las::JoinViewerRequest join;
  join.set_name("live-1");
  join.mutable_media_session()->set_name("mine");
  bool accept = true;
  std::vector<std::string> asked;
  service_.setViewerSessionProvider([&](const v1::MediaSession& request, v1::MediaSession* answer) {
    asked.push_back(request.name());
    answer->set_name("mediasessions/answered");
    return accept;
  });
  // A waiting answer has no session to make; a refusal is UNAVAILABLE.
  service_.answerJoinViewerWaiting(1, std::nullopt);
  struct Row {
    bool accept;
    grpc::StatusCode code;
    const char* name;  // of the answered session; "" for none
  };
  for (const Row& row : {Row{true, grpc::StatusCode::OK, ""}, Row{true, grpc::StatusCode::OK, "mediasessions/answered"},
                         Row{false, grpc::StatusCode::UNAVAILABLE, ""}}) {
    SCOPED_TRACE(row.name);
    accept = row.accept;
    las::JoinViewerResponse response;
    auto reply = invoke(views.get(), &las::BroadcastViewService::Stub::JoinViewer, join, &response);
    EXPECT_EQ(reply.status.error_code(), row.code);
    if (reply.status.ok()) EXPECT_EQ(response.media_session().name(), row.name);
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"mine", "mine"}));
}

}  // namespace
}  // namespace local_meetings
