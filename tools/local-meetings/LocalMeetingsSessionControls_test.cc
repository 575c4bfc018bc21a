// The test controls of media-session answers: a chosen "etag" and JoinViewer
// answers that say the conference has not started.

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

}  // namespace
}  // namespace local_meetings
