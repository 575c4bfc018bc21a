#include "communication/stennic/collections/collection_helper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "communication/stennic/collections/collection_test_support.h"
#include "protos/wire/chat/frontend/tolvanes/media_push.pb.h"

namespace stennic {
namespace {

namespace tolvanes = chat::frontend::tolvanes;
using testing_support::TestStream;

// "session/stream" of every modified resource, then "-id" of every removal.
std::vector<std::string> UpdateIds(const CollectionHelper& helper, const Update& update) {
  std::vector<std::string> ids;
  for (const auto& resource : update.modified_resources()) ids.push_back(helper.GetResourceId(*resource));
  for (const auto& id : update.removed_ids()) ids.push_back("-" + id);
  return ids;
}

TEST(MediaStreamCollectionHelperTest, ResourceIdIsSessionSlashStream) {
  MediaStreamCollectionHelper helper("s1", /*up=*/false);
  EXPECT_EQ(helper.GetResourceId(TestStream("s1", "v2")), "s1/v2");
  EXPECT_EQ(MediaStreamId("s1", "v2"), "s1/v2");
  EXPECT_EQ(MediaStreamId("", ""), "/");
}

TEST(MediaStreamCollectionHelperTest, AddResponseIsFullOnlyForOwnUpStreams) {
  tolvanes::MediaStreamAddResponse response;
  response.mutable_sync_metadata()->set_version(7);
  *response.add_resource() = TestStream("s1", "a");
  *response.add_resource() = TestStream("s1", "b");
  for (bool up : {false, true}) {
    SCOPED_TRACE(up ? "up" : "down");
    MediaStreamCollectionHelper helper("s1", up);
    auto update = helper.ParseAddResponse(response);
    EXPECT_EQ(update->version(), 7);
    EXPECT_EQ(update->full(), up);
    EXPECT_THAT(UpdateIds(helper, *update), testing::ElementsAre("s1/a", "s1/b"));
  }
}

// Requests built by the helper, as the server receives them.
TEST(MediaStreamCollectionHelperTest, SyncRpcAndBulkEntryCarryDirectionAndOptionalVersion) {
  struct Case {
    bool up;
    std::optional<int64_t> version;
  };
  for (const Case& c : {Case{false, std::nullopt}, Case{true, 12}, Case{false, 0}}) {
    SCOPED_TRACE(testing::Message() << "up=" << c.up << " version=" << c.version.value_or(-1));
    MediaStreamCollectionHelper helper("s1", c.up);
    auto rpc = helper.CreateSyncRpc(c.version);
    EXPECT_EQ(rpc->path(), "media_streams/search?alt=proto");
    const auto& request = static_cast<const tolvanes::MediaStreamSearchRequest&>(rpc->request());
    auto entry = helper.CreateBulkEntry(c.version);
    ASSERT_TRUE(entry->has_media_stream_search_request());
    for (const auto* r : {&request, &entry->media_stream_search_request()}) {
      EXPECT_EQ(r->session_id(), "s1");
      EXPECT_EQ(r->direction(), c.up ? tolvanes::UP : tolvanes::DOWN);
      EXPECT_EQ(r->has_sync_metadata(), c.version.has_value());
      if (c.version) {
        EXPECT_EQ(r->sync_metadata().version(), *c.version);
      }
    }
    // The cookie slot of the search request is the one the client fills.
    rpc->SetRequestTolvaneCookie("c");
    EXPECT_EQ(request.sync_metadata().tolvane_cookie().cookie(), "c");
  }
}

TEST(MediaStreamCollectionHelperTest, SearchAnswerAndBulkEntryGiveFullUpdates) {
  MediaStreamCollectionHelper helper("s1", /*up=*/false);
  tolvanes::TolvaneBulkResponseEntry entry;
  EXPECT_EQ(helper.ParseBulkEntry(entry), nullptr) << "an entry for another collection";
  entry.mutable_media_session_query_response();
  EXPECT_EQ(helper.ParseBulkEntry(entry), nullptr);

  auto* search = entry.mutable_media_stream_search_response();
  *search->add_result() = TestStream("s2", "x");
  auto update = helper.ParseBulkEntry(entry);
  ASSERT_NE(update, nullptr);
  EXPECT_TRUE(update->full());
  EXPECT_EQ(update->version(), 0) << "no sync_metadata reads as version 0";
  EXPECT_THAT(UpdateIds(helper, *update), testing::ElementsAre("s2/x"));

  tolvanes::MediaStreamModifyResponse modify;
  modify.mutable_sync_metadata()->set_version(4);
  *modify.add_resource() = TestStream("s1", "m");
  auto modified = helper.ParseModifyResponse(modify);
  EXPECT_FALSE(modified->full());
  EXPECT_EQ(modified->version(), 4);
  EXPECT_THAT(UpdateIds(helper, *modified), testing::ElementsAre("s1/m"));
  EXPECT_EQ(helper.ParseRemoveResponse(nullptr), nullptr);
}

// Each direction's helper takes only its own streams and its own resync.
TEST(MediaStreamCollectionHelperTest, PushesAreSplitByDirection) {
  tolvanes::PushNotification push;
  auto* streams = push.mutable_media_streams_push();
  streams->mutable_sync_metadata()->set_version(9);
  *streams->add_modified() = TestStream("s1", "up1", /*up=*/true);
  *streams->add_modified() = TestStream("s2", "down1", /*up=*/false);
  auto* removed = streams->add_removed();
  removed->set_session_id("s3");
  removed->set_stream_id("gone");
  removed->set_direction(tolvanes::DOWN);

  MediaStreamCollectionHelper down("s1", false);
  MediaStreamCollectionHelper up("s1", true);
  auto down_update = down.ParseUpdateFromPush(push);
  auto up_update = up.ParseUpdateFromPush(push);
  ASSERT_NE(down_update, nullptr);
  ASSERT_NE(up_update, nullptr);
  EXPECT_FALSE(down_update->full());
  EXPECT_EQ(down_update->version(), 9);
  EXPECT_THAT(UpdateIds(down, *down_update), testing::ElementsAre("s2/down1", "-s3/gone"));
  EXPECT_THAT(UpdateIds(up, *up_update), testing::ElementsAre("s1/up1"));

  streams->mutable_modified()->DeleteSubrange(0, 1);
  EXPECT_EQ(up.ParseUpdateFromPush(push), nullptr) << "only the other direction changed";
  EXPECT_FALSE(up.IsResyncPush(push));

  streams->mutable_resync()->set_direction(tolvanes::UP);
  EXPECT_TRUE(up.IsResyncPush(push));
  EXPECT_FALSE(down.IsResyncPush(push));

  tolvanes::PushNotification session_push;
  session_push.mutable_media_sessions_push()->mutable_resync();
  EXPECT_FALSE(down.IsResyncPush(session_push));
  EXPECT_EQ(down.ParseUpdateFromPush(session_push), nullptr);
}

// The session id comes from a server answer: an empty one must not abort.
TEST(MediaStreamCollectionHelperTest, EmptySessionIdIsLoggedNotFatal) {
  MediaStreamCollectionHelper helper("", /*up=*/true);
  auto rpc = helper.CreateSyncRpc(std::nullopt);
  EXPECT_EQ(static_cast<const tolvanes::MediaStreamSearchRequest&>(rpc->request()).session_id(), "");
}

TEST(MediaSessionCollectionHelperTest, RequestsCarrySessionIdAndOptionalVersion) {
  MediaSessionCollectionHelper helper("abc");
  auto rpc = helper.CreateSyncRpc(std::nullopt);
  EXPECT_EQ(rpc->path(), "media_sessions/query?alt=proto");
  const auto& request = static_cast<const tolvanes::MediaSessionQueryRequest&>(rpc->request());
  EXPECT_EQ(request.session_id(), "abc");
  EXPECT_FALSE(request.has_sync_metadata());

  auto entry = helper.CreateBulkEntry(5);
  ASSERT_TRUE(entry->has_media_session_query_request());
  EXPECT_EQ(entry->media_session_query_request().session_id(), "abc");
  EXPECT_EQ(entry->media_session_query_request().sync_metadata().version(), 5);
}

TEST(MediaSessionCollectionHelperTest, AnswersBecomeUpdates) {
  MediaSessionCollectionHelper helper("abc");

  tolvanes::MediaSessionQueryResponse query;
  query.mutable_sync_metadata()->set_version(2);
  auto empty = helper.ParseSyncResponse(query);
  EXPECT_TRUE(empty->full());
  ASSERT_EQ(empty->modified_resources().size(), 1u) << "no session still means one, empty";
  EXPECT_EQ(helper.GetResourceId(*empty->modified_resources()[0]), "");

  query.mutable_session()->set_session_id("abc");
  tolvanes::TolvaneBulkResponseEntry entry;
  *entry.mutable_media_session_query_response() = query;
  auto full = helper.ParseBulkEntry(entry);
  ASSERT_NE(full, nullptr);
  EXPECT_THAT(UpdateIds(helper, *full), testing::ElementsAre("abc"));
  EXPECT_EQ(helper.ParseBulkEntry(tolvanes::TolvaneBulkResponseEntry()), nullptr);

  tolvanes::MediaSessionAddResponse add;
  add.mutable_sync_metadata()->set_version(1);
  add.add_resource()->set_session_id("abc");
  auto added = helper.ParseAddResponse(add);
  EXPECT_FALSE(added->full());
  EXPECT_EQ(added->version(), 1);
  EXPECT_THAT(UpdateIds(helper, *added), testing::ElementsAre("abc"));

  tolvanes::MediaSessionModifyResponse modify;
  modify.add_resource()->set_session_id("abc");
  EXPECT_FALSE(helper.ParseModifyResponse(modify)->full());
}

TEST(MediaSessionCollectionHelperTest, PushesForOtherSessionsGiveNoUpdate) {
  MediaSessionCollectionHelper helper("abc");
  tolvanes::PushNotification push;
  auto* sessions = push.mutable_media_sessions_push();
  sessions->mutable_sync_metadata()->set_version(4);
  sessions->add_modified()->set_session_id("other");
  sessions->add_removed()->set_session_id("other");
  EXPECT_EQ(helper.ParseUpdateFromPush(push), nullptr);
  EXPECT_FALSE(helper.IsResyncPush(push));

  sessions->add_modified()->set_session_id("abc");
  sessions->add_removed()->set_session_id("abc");
  auto update = helper.ParseUpdateFromPush(push);
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(update->version(), 4);
  EXPECT_THAT(UpdateIds(helper, *update), testing::ElementsAre("abc", "-abc"));

  sessions->mutable_resync()->set_session_id("abc");
  EXPECT_TRUE(helper.IsResyncPush(push));

  tolvanes::PushNotification stream_push;
  *stream_push.mutable_media_streams_push()->add_modified() = TestStream("abc", "v");
  EXPECT_EQ(helper.ParseUpdateFromPush(stream_push), nullptr);
}

}  // namespace
}  // namespace stennic
