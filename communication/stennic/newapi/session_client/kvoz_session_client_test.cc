#include "communication/stennic/newapi/session_client/kvoz_session_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "communication/stennic/kvoz/kvoz_rpc_executor.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/meeting_id.pb.h"

namespace stennic {
namespace {

using SessionClientTestRpc =
    KvozRpc<chat::frontend::tolvanes::MediaSessionQueryRequest, chat::frontend::tolvanes::MediaSessionQueryResponse>;

class RecordingExecutor : public KvozRpcExecutor {
 public:
  std::vector<std::unique_ptr<KvozRpcInterface>> rpcs;
  void Execute(std::unique_ptr<KvozRpcInterface> rpc) override { rpcs.push_back(std::move(rpc)); }
};

TEST(KvozSessionClientTest, EveryCallReachesTheExecutorUnchanged) {
  RecordingExecutor executor;
  KvozSessionClient client(&executor);
  client.CreateMediaSession(std::make_unique<SessionClientTestRpc>("media_sessions/add?alt=proto"),
                            com::zintra::wolk::mediaengines::sdk::MeetingId());
  client.UpdateMediaSession(std::make_unique<SessionClientTestRpc>("media_sessions/modify?alt=proto"));
  client.GetMediaSession(std::make_unique<SessionClientTestRpc>("media_sessions/query?alt=proto"));
  ASSERT_EQ(executor.rpcs.size(), 3u);
  EXPECT_EQ(executor.rpcs[0]->path(), "media_sessions/add?alt=proto");
  EXPECT_EQ(executor.rpcs[1]->path(), "media_sessions/modify?alt=proto");
  EXPECT_EQ(executor.rpcs[2]->path(), "media_sessions/query?alt=proto");
}

}  // namespace
}  // namespace stennic
