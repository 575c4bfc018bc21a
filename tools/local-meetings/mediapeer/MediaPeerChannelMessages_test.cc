#include "tools/local-meetings/mediapeer/MediaPeerChannelMessages.h"

#include <gtest/gtest.h>

#include <string>

#include "protos/wire/chat/frontend/tolvanes/compressed_message_wrapper.pb.h"
#include "protos/wire/communication/meetings/k12vsync/k12v_sync.pb.h"
#include "protos/wire/communication/meetings/reactions/reactions.pb.h"
#include "protos/wire/logic/p2p_gzip.h"

namespace local_meetings {
namespace {

namespace reactions = ::communication::meetings::reactions;
namespace k12vsync = ::communication::meetings::k12vsync;

TEST(MediaPeerChannelMessagesTest, EnvelopesRoundTripAndBadOnesAreRefused) {
  const std::string repetitive(4000, 'r');
  for (const std::string& message : {std::string(), std::string("short"), repetitive}) {
    std::optional<std::string> back = mediaPeerUnwrapCompressed(mediaPeerWrapCompressed(message));
    ASSERT_TRUE(back) << message.size();
    EXPECT_EQ(*back, message);
  }
  // Only what shrinks is gzipped.
  chat::frontend::tolvanes::CompressedMessageWrapper wrapper;
  ASSERT_TRUE(wrapper.ParseFromString(mediaPeerWrapCompressed(repetitive)));
  EXPECT_TRUE(wrapper.has_gzipped_payload());

  chat::frontend::tolvanes::CompressedMessageWrapper empty;
  chat::frontend::tolvanes::CompressedMessageWrapper notGzip;
  notGzip.set_gzipped_payload("not a gzip stream");
  chat::frontend::tolvanes::CompressedMessageWrapper tooLarge;
  tooLarge.set_gzipped_payload(*p2p::GzipCompress(std::string(kMediaPeerMaxInflatedBytes + 1, 'x')));
  for (const std::string& bad : {std::string("\xff\xff\xff"), empty.SerializeAsString(),
                                 notGzip.SerializeAsString(), tooLarge.SerializeAsString()}) {
    EXPECT_FALSE(mediaPeerUnwrapCompressed(bad)) << bad.size();
  }
}

TEST(MediaPeerChannelMessagesTest, AReactionIsAnsweredAndPushedBackForItsSender) {
  reactions::ReactionsChannelFromClient request;
  request.mutable_rpc_request()->set_request_id(7);
  request.mutable_rpc_request()->mutable_react()->mutable_reaction()->set_emoji("clap");
  std::optional<std::vector<std::string>> out = mediaPeerAnswerReactions(request.SerializeAsString(), "session-1");
  ASSERT_TRUE(out);
  ASSERT_EQ(out->size(), 2u);
  reactions::ReactionsChannelToClient answer;
  ASSERT_TRUE(answer.ParseFromString((*out)[0]));
  EXPECT_EQ(answer.rpc_response().request_id(), 7);
  EXPECT_EQ(answer.rpc_response().status().code(), 0);
  EXPECT_TRUE(answer.rpc_response().has_react_response());
  reactions::ReactionsChannelToClient push;
  ASSERT_TRUE(push.ParseFromString((*out)[1]));
  ASSERT_EQ(push.push().reactions_size(), 1);
  EXPECT_EQ(push.push().reactions(0).reaction().emoji(), "clap");
  EXPECT_EQ(push.push().reactions(0).count(), 1u);
  EXPECT_EQ(push.push().reactions(0).sender_participant_counts().at("session-1"), 1u);
}

TEST(MediaPeerChannelMessagesTest, OtherReactionRequestsGetAnAnswerOnlyAndGarbageNothing) {
  reactions::ReactionsChannelFromClient filter;
  filter.mutable_rpc_request()->set_request_id(3);
  filter.mutable_rpc_request()->mutable_set_filter()->set_disabled(true);
  reactions::ReactionsChannelFromClient empty;
  empty.mutable_rpc_request()->set_request_id(4);
  const struct {
    reactions::ReactionsChannelFromClient request;
    int code;
  } rows[] = {{filter, 0}, {empty, 3}};
  for (const auto& row : rows) {
    std::optional<std::vector<std::string>> out = mediaPeerAnswerReactions(row.request.SerializeAsString(), "s");
    ASSERT_TRUE(out);
    ASSERT_EQ(out->size(), 1u);
    reactions::ReactionsChannelToClient answer;
    ASSERT_TRUE(answer.ParseFromString(out->front()));
    EXPECT_EQ(answer.rpc_response().request_id(), row.request.rpc_request().request_id());
    EXPECT_EQ(answer.rpc_response().status().code(), row.code);
  }
  EXPECT_FALSE(mediaPeerAnswerReactions("\xff\xff\xff", "s"));
  EXPECT_FALSE(mediaPeerAnswerReactions("", "s"));  // no request in it
}

TEST(MediaPeerChannelMessagesTest, ACoActivityUpdateIsRelayedUnchanged) {
  k12vsync::CoActivityChannelInbound inbound;
  inbound.mutable_update()->set_activity_name("watch");
  inbound.mutable_update()->set_lamport_counter(12);
  std::optional<std::string> out = mediaPeerAnswerK12vSync(inbound.SerializeAsString());
  ASSERT_TRUE(out);
  k12vsync::CoActivityChannelOutbound relayed;
  ASSERT_TRUE(relayed.ParseFromString(*out));
  EXPECT_EQ(relayed.update().SerializeAsString(), inbound.update().SerializeAsString());
  EXPECT_FALSE(mediaPeerAnswerK12vSync("\xff\xff\xff"));
  EXPECT_FALSE(mediaPeerAnswerK12vSync(""));  // no update in it
}

}  // namespace
}  // namespace local_meetings
