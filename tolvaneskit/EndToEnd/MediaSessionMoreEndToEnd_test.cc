// More calls on the real media connection against the local service's media
// peer: two participants of one meeting in one process. The peer does not
// forward RTP between participants, so what each one sees of the other is
// the announcement of the other's up stream and the remote source made from
// it, not the other's media.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tolvaneskit/EndToEnd/EndToEndSupport.h"

namespace media_e2e {
namespace {

class MediaSessionTwoParticipantsTest : public MediaSessionRealConnectionTest {
 protected:
  // The participant ids of the two calls.
  static constexpr char kFirstParticipant[] = "local-media-e2e";
  static constexpr char kSecondParticipant[] = "second-media-e2e";

  // Whether |sessionId|'s down collection holds an audio stream of |participant|.
  bool announcedTo(const std::string& sessionId, const std::string& participant) {
    for (const tv::MediaStream& stream : backend().streams(sessionId, tv::DOWN)) {
      if (stream.participant_id() == participant && stream.media_type() == tv::AUDIO) return true;
    }
    return false;
  }
};

TEST_F(MediaSessionTwoParticipantsTest, EachSeesTheOthersUpStreamAsARemoteSource) {
  MediaE2ESessionLog& secondLog = moreLogs_.emplace_back();
  BOJTolvaneCall& first = makeCall(realConnection());
  BOJTolvaneCall& second = makeCall(realConnection(), nullptr, &secondLog);
  BOJTolvaneCallResolveInfo firstInfo = resolveInfo();
  ASSERT_EQ(firstInfo.localParticipantID, kFirstParticipant);
  BOJTolvaneCallResolveInfo secondInfo = resolveInfo();
  secondInfo.localParticipantID = kSecondParticipant;

  first.prepare(2, meetingId());
  first.join(firstInfo);
  second.prepare(2, meetingId());
  second.join(secondInfo);
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return first.isConnected() && second.isConnected(); }, kMediaE2EWait))
      << ::testing::PrintToString(log_.entries()) << ::testing::PrintToString(secondLog.entries());
  const std::vector<std::string> ids = backend().sessionIds();
  ASSERT_EQ(ids.size(), 2u);
  for (const std::string& id : ids) {
    ASSERT_TRUE(peerSees(id, [](const local_meetings::MediaPeerSessionInfo& info) { return info.connected; })) << id;
  }

  // Each session's up audio is announced to the other one, and each client
  // makes a remote audio source of the other's endpoint from it.
  const struct {
    const char* participant;
    const char* other;
    const MediaE2ESessionLog* log;
  } sides[] = {{kFirstParticipant, kSecondParticipant, &log_}, {kSecondParticipant, kFirstParticipant, &secondLog}};
  std::string firstSessionId;
  for (const auto& side : sides) {
    SCOPED_TRACE(side.participant);
    std::string sessionId;
    for (const std::string& id : ids) {
      for (const tv::MediaStream& stream : backend().streams(id, tv::UP)) {
        if (stream.participant_id() == side.participant) sessionId = id;
      }
    }
    ASSERT_FALSE(sessionId.empty());
    if (side.log == &log_) firstSessionId = sessionId;
    EXPECT_TRUE(MainRunLoop::runUntil([&] { return announcedTo(sessionId, side.other); }, kMediaE2EWait));
    EXPECT_FALSE(announcedTo(sessionId, side.participant)) << "its own up stream comes back down";
    EXPECT_TRUE(MainRunLoop::runUntil([&] { return side.log->hasRemote("audio", side.other); }, kMediaE2EWait))
        << ::testing::PrintToString(side.log->remotes());
    EXPECT_FALSE(side.log->hasRemote("audio", side.participant)) << ::testing::PrintToString(side.log->remotes());
  }

  // The first one leaves; the local service keeps a departed session until
  // it is removed, as the server does once the connection is gone. The
  // removal takes the first one's source away from the second one, which
  // stays connected.
  first.leave(3, 0);
  ASSERT_TRUE(waitForLog("DISCONNECTED USER_REQUEST")) << ::testing::PrintToString(log_.entries());
  ASSERT_TRUE(backend().removeSession(firstSessionId));
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return !secondLog.hasRemote("audio", kFirstParticipant); }, kMediaE2EWait))
      << ::testing::PrintToString(secondLog.remotes());
  EXPECT_TRUE(second.isConnected());
  EXPECT_FALSE(secondLog.contains("DISCONNECTED USER_REQUEST"));

  second.leave(3, 0);
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return secondLog.contains("DISCONNECTED USER_REQUEST"); }, kMediaE2EWait))
      << ::testing::PrintToString(secondLog.entries());
}

}  // namespace
}  // namespace media_e2e
