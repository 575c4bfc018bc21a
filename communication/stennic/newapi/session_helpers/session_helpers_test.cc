#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "communication/stennic/newapi/session_helpers/apm_stats_source.h"
#include "communication/stennic/newapi/session_helpers/frame_encryption_holder.h"
#include "communication/stennic/newapi/session_helpers/invocable_helpers.h"
#include "communication/stennic/newapi/session_helpers/media_state_names.h"
#include "communication/stennic/newapi/session_helpers/thread_checker.h"

namespace stennic {
namespace {

// Every status a completion got, as "CODE: message".
class HelpersCompletionLog {
 public:
  RpcCompletion Make() {
    return [this](absl::Status status) {
      calls.push_back(std::string(absl::StatusCodeToString(status.code())) + ": " + std::string(status.message()));
    };
  }
  std::vector<std::string> calls;
};

TEST(RpcCompletionHolderTest, CompletesExactlyOnce) {
  struct Case {
    const char* name;
    // What happens before the holder is dropped.
    std::vector<absl::Status> completions;
    bool take_without_calling;
    std::vector<std::string> calls;
    std::vector<bool> completed;
  };
  const Case cases[] = {
      {"dropped untouched: canceled", {}, false, {"ABORTED: RPC canceled."}, {}},
      {"completed: its result only", {absl::OkStatus()}, false, {"OK: "}, {true}},
      {"completed twice: first result only",
       {absl::NotFoundError("gone"), absl::OkStatus()},
       false,
       {"NOT_FOUND: gone"},
       {true, false}},
      {"taken by the completer: nothing from the holder", {}, true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HelpersCompletionLog log;
    std::vector<bool> completed;
    {
      RpcCompletionHolder holder(log.Make());
      for (const absl::Status& status : c.completions) completed.push_back(holder.Complete(status));
      if (c.take_without_calling) {
        RpcCompletion taken = holder.Take();
        EXPECT_TRUE(taken);
        EXPECT_FALSE(holder.has_completion());
      }
    }
    EXPECT_EQ(log.calls, c.calls);
    EXPECT_EQ(completed, c.completed);
  }
}

TEST(RpcCompletionHolderTest, HolderIsEmptyWhileItsCancelRuns) {
  RpcCompletionHolder* seen = nullptr;
  bool had_completion = true;
  {
    RpcCompletionHolder holder([&](absl::Status) { had_completion = seen->has_completion(); });
    seen = &holder;
  }
  EXPECT_FALSE(had_completion);
}

TEST(ThreadCheckerTest, OnlyTheCreatingThreadIsCurrent) {
  ThreadChecker here;
  EXPECT_TRUE(here.IsCurrent());
  bool here_from_there = true;
  bool there_from_there = false;
  std::optional<ThreadChecker> there;
  std::thread([&] {
    here_from_there = here.IsCurrent();
    there.emplace();
    there_from_there = there->IsCurrent();
  }).join();
  EXPECT_FALSE(here_from_there);
  EXPECT_TRUE(there_from_there);
  EXPECT_FALSE(there->IsCurrent());
}

TEST(MediaStateNamesTest, NamesByValue) {
  const std::vector<std::pair<int, std::string>> states = {
      {0, "MEDIA_STATE_UNSPECIFIED"}, {1, "INITIALIZED"}, {2, "CONNECTING"}, {3, "CONNECTED"},
      {4, "RECONNECTING"},            {5, "DISCONNECTED"}, {6, "WAITING"},   {7, ""},
      {-1, ""},
  };
  for (const auto& [value, name] : states) {
    SCOPED_TRACE(value);
    EXPECT_EQ(MediaStateName(value), name);
  }
  const std::vector<std::pair<int, std::string>> reasons = {
      {0, "MEDIA_STATE_CHANGE_REASON_UNSPECIFIED"},
      {1, "USER_REQUEST"},
      {2, "REJECTED"},
      {3, "NETWORK"},
      {4, "SERVER_FAILOVER"},
      {5, "SIGNALING_ERROR"},
      {6, "SIGNALING_TIMEOUT"},
      {7, ""},
      {8, "CSE_CONNECT"},
      {9, "VIEWER_SESSION_STATUS_ENDED_UNKNOWN"},
      {10, "VIEWER_SESSION_STATUS_ENDED_CONFERENCE_ENDED"},
      {11, "VIEWER_SESSION_STATUS_ENDED_SESSION_FAILED"},
      {12, "VIEWER_PERMISSION_DENIED"},
      {13, ""},
      {-1, ""},
  };
  for (const auto& [value, name] : reasons) {
    SCOPED_TRACE(value);
    EXPECT_EQ(MediaStateChangeReasonName(value), name);
  }
}

class HelpersTestRecorders : public FrameEncryptionRecorders {
 public:
  SFrameInfo SenderInfo() const override { return {"aes-gcm", 10, 0}; }
  SFrameInfo ReceiverInfo() const override { return {"aes-gcm", 7, 2}; }
};

TEST(FrameEncryptionHolderTest, ReportsOnlyWhileRecordersAreAttached) {
  FrameEncryptionHolder holder;
  EXPECT_FALSE(holder.GetSenderSFrameInfo());
  EXPECT_FALSE(holder.GetReceiverSFrameInfo());
  HelpersTestRecorders recorders;
  holder.set_recorders(&recorders);
  EXPECT_EQ(holder.GetSenderSFrameInfo(), (SFrameInfo{"aes-gcm", 10, 0}));
  EXPECT_EQ(holder.GetReceiverSFrameInfo(), (SFrameInfo{"aes-gcm", 7, 2}));
  holder.set_recorders(nullptr);
  EXPECT_FALSE(holder.GetSenderSFrameInfo());
}

TEST(ApmStatsSourceTest, WithoutAModuleEveryRecordIsEmpty) {
  ApmStatsSource source(nullptr);
  for (int poll = 0; poll < 2; ++poll) {
    webrtc::AudioProcessingStats stats = source.GetMetrics();
    EXPECT_FALSE(stats.voice_detected);
    EXPECT_FALSE(stats.echo_return_loss);
    EXPECT_FALSE(stats.delay_ms);
  }
}

}  // namespace
}  // namespace stennic
