// The test controls of media-session answers: a chosen "etag", JoinViewer
// answers that say the conference has not started, and the viewer- and
// media-session providers that answer started and created sessions.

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

TEST_F(LocalMeetingsServiceTest, CreateMediaSessionIsAnsweredByTheMediaSessionProvider) {
  struct Row {
    const char* label;
    bool provider;
    bool accept;
    grpc::StatusCode code;
  };
  for (const Row& row : {Row{"answered", true, true, grpc::StatusCode::OK},
                         Row{"refused", true, false, grpc::StatusCode::UNAVAILABLE},
                         Row{"none", false, false, grpc::StatusCode::OK}}) {
    SCOPED_TRACE(row.label);
    std::vector<std::string> asked;
    if (row.provider) {
      service_.setMediaSessionProvider([&](const v1::MediaSession& request, v1::MediaSession* answer) {
        asked.push_back(request.client_config().data_channels(0).label());
        answer->set_name(std::string("mediasessions/") + row.label);
        answer->mutable_server_config()->add_data_channels()->set_label("from-server");
        return row.accept;
      });
    } else {
      service_.setMediaSessionProvider(nullptr);
    }
    v1::CreateMediaSessionRequest create;
    create.mutable_media_session()->mutable_client_config()->add_data_channels()->set_label("mine");
    v1::MediaSession created;
    auto reply = invoke(sessions_.get(), &v1::MediaSessionService::Stub::CreateMediaSession, create, &created);
    EXPECT_EQ(reply.status.error_code(), row.code);
    EXPECT_EQ(asked, row.provider ? std::vector<std::string>{"mine"} : std::vector<std::string>{});

    // What was answered is what the service keeps; a refusal keeps nothing.
    v1::GetMediaSessionRequest get;
    get.set_name(row.provider ? std::string("mediasessions/") + row.label : created.name());
    v1::MediaSession got;
    auto fetched = invoke(sessions_.get(), &v1::MediaSessionService::Stub::GetMediaSession, get, &got);
    if (!row.accept && row.provider) {
      EXPECT_EQ(fetched.status.error_code(), grpc::StatusCode::NOT_FOUND);
      continue;
    }
    ASSERT_TRUE(fetched.status.ok());
    EXPECT_TRUE(got.has_server_config());
    EXPECT_EQ(got.server_config().data_channels_size(), row.provider ? 1 : 0);
    EXPECT_EQ(created.name(), got.name());
  }
  service_.setMediaSessionProvider(nullptr);
}

}  // namespace
}  // namespace local_meetings
