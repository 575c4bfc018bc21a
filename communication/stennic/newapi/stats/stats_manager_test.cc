#include "communication/stennic/newapi/stats/stats_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/util/time/simulated_clock.h"
#include "communication/stennic/api/media_sources.h"
#include "communication/stennic/newapi/connection/channel_interface.h"
#include "communication/stennic/newapi/connection/fake_media_connection.h"
#include "communication/stennic/newapi/stats/stats_test_fakes.h"
#include "platform/rtc/testing/LogCapture.h"
#include "platform/rtc/testing/ManualTaskQueue.h"

namespace stennic {
namespace {

using chat::frontend::tolvanes::LogData;
using com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

class ManagerTestSession : public StatsSessionInterface {
 public:
  const VideoCallOptions& options() const override { return options_; }
  rtc::scoped_refptr<RemoteVideoSourceInterface> GetVideoSourceForSsrc(uint32_t) override { return nullptr; }
  const std::string& local_session_id() const override { return local_id_; }

  VideoCallOptions options_;
  std::string local_id_ = "local";
};

// Counts the statistics batches that reach the audio channel.
class ManagerTestAudioChannel : public AudioChannelInterface {
 public:
  cricket::MediaType media_type() const override { return cricket::MEDIA_TYPE_AUDIO; }
  void set_enabled(bool) override {}
  bool UpdateRecvStreams(const std::vector<cricket::StreamParams>&, const absl::flat_hash_set<std::string>&) override {
    return true;
  }
  void SetMuted(bool) override {}
  void OnStatsReports(const webrtc::StatsReports&) override { ++forwarded; }

  int forwarded = 0;
};

class ManagerTestConnection : public FakeMediaConnection {
 public:
  explicit ManagerTestConnection(const std::string& id) {
    set_signaling_connection_id(id);
    set_channels(&audio_channel_, nullptr);
    Initialize({});
  }

  // Answers every waiting request with |result|.
  void AnswerAll(const StatsResult& result) {
    for (size_t n = waiting(); n > 0; --n) DeliverStats(result);
  }
  size_t waiting() const { return pending_stats_requests(); }
  int forwarded() const { return audio_channel_.forwarded; }

 private:
  ManagerTestAudioChannel audio_channel_;
};

class StatsManagerTest : public ::testing::Test, public sigslot::has_slots<> {
 protected:
  StatsManagerTest() : bwe_report_(webrtc::StatsReport::NewBandwidthEstimationId()) {
    bwe_report_.AddInt(webrtc::StatsReport::kStatsValueNameAvailableSendBandwidth, 1200);
    bwe_result_.reports.push_back(&bwe_report_);
  }
  ~StatsManagerTest() override {
    OnQueue([&] { manager_.reset(); });
  }

  void OnQueue(std::function<void()> fn) {
    queue_.PostTask([fn = std::move(fn)] { fn(); });
    queue_.runUntilIdle();
  }
  void Advance(std::chrono::milliseconds by) {
    clock_.AdvanceTime(absl::Milliseconds(by.count()));
    queue_.advance(by);
  }

  void MakeManager() {
    uploader_ = std::make_shared<StatsUploader>(nullptr, std::make_unique<PersistentQueue>(dir_.path()),
                                                std::make_unique<StatsTestExecutorRef>(&executor_), &clock_, true);
    OnQueue([&] {
      manager_ = std::make_unique<StatsManager>(&session_, uploader_, &clock_, StatsLogIdentity{"client", "p", "l"});
      manager_->SignalLogData.connect(this, &StatsManagerTest::OnLogData);
      manager_->SignalPerfDataPoint.connect(this, &StatsManagerTest::OnPerfDataPoint);
      manager_->SignalFinalStatsDone.connect(this, &StatsManagerTest::OnFinalStatsDone);
      manager_->SignalSendVideoCodecChanged.connect(this, &StatsManagerTest::OnCodecChanged);
    });
  }
  void StartCall(ManagerTestConnection* connection) {
    OnQueue([&] {
      manager_->MonitorSession(connection);
      manager_->OnCallStarted();
    });
  }
  // Successful answers to every upload so far; returns the requests.
  std::vector<chat::frontend::tolvanes::MediaSessionLogRequest> TakeUploads() {
    std::vector<chat::frontend::tolvanes::MediaSessionLogRequest> uploads;
    for (size_t i = 0; i < executor_.rpcs.size(); ++i) {
      uploads.push_back(executor_.request(i));
      OnQueue([&] { executor_.Complete(i, KvozRpcResult::kSuccess); });
    }
    executor_.rpcs.clear();
    return uploads;
  }

  void OnLogData(StatsManager*, const LogData& log_data) {
    events_.push_back("log");
    log_data_.push_back(log_data);
  }
  void OnPerfDataPoint(StatsManager*, const CallPerfLogEntry_DataPoint_Media& media) { perf_points_.push_back(media); }
  void OnCodecChanged() { ++codec_changes_; }
  void OnFinalStatsDone() {
    events_.push_back("final");
    ++final_done_;
  }

  platform::rtc::ManualTaskQueue queue_;
  util::SimulatedClock clock_;
  StatsTestDirectory dir_;
  StatsTestExecutor executor_;
  ManagerTestSession session_;
  std::shared_ptr<StatsUploader> uploader_;
  std::unique_ptr<StatsManager> manager_;
  webrtc::StatsReport bwe_report_;
  StatsResult bwe_result_;
  StatsResult empty_result_;
  std::vector<LogData> log_data_;
  std::vector<CallPerfLogEntry_DataPoint_Media> perf_points_;
  std::vector<std::string> events_;
  int final_done_ = 0;
  int codec_changes_ = 0;
};

TEST_F(StatsManagerTest, ReportsAreEmittedAndBatchedOrUploadedByUploadNowAndBatchOption) {
  const struct {
    bool batch;
    std::vector<bool> upload_now;  // one report each
    std::vector<int> want_points_per_upload;
    bool want_pending;
  } cases[] = {
      {false, {false}, {}, false},
      {true, {false}, {}, true},
      {false, {true}, {1}, false},
      {true, {true}, {1}, false},
      {false, {false, false, true}, {1}, false},
      {true, {false, false, true}, {3}, false},
      {true, {false, true, false}, {2}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "batch " << c.batch << ", reports " << c.upload_now.size());
    session_.options_.set_stats_batch_uploads(c.batch);
    log_data_.clear();
    MakeManager();
    ManagerTestConnection connection("session-1");
    StartCall(&connection);
    for (size_t i = 0; i < c.upload_now.size(); ++i) {
      Advance(std::chrono::seconds(1));
      OnQueue([&] { manager_->ProcessStatsReport(empty_result_, &connection, c.upload_now[i], false); });
    }
    EXPECT_EQ(log_data_.size(), c.upload_now.size());
    std::vector<chat::frontend::tolvanes::MediaSessionLogRequest> uploads = TakeUploads();
    ASSERT_EQ(uploads.size(), c.want_points_per_upload.size());
    for (size_t u = 0; u < uploads.size(); ++u) {
      EXPECT_EQ(uploads[u].session_id(), "session-1");
      const CallPerfLogEntry& entry = uploads[u].log_data().call_perf_log_entry();
      EXPECT_EQ(entry.call_id(), "session-1");
      ASSERT_EQ(entry.datapoint_size(), c.want_points_per_upload[u]);
      // Oldest first.
      for (int p = 1; p < entry.datapoint_size(); ++p) {
        EXPECT_LT(entry.datapoint(p - 1).seconds_since_call_start(), entry.datapoint(p).seconds_since_call_start());
      }
    }
    EXPECT_EQ(manager_->pending_batch() != nullptr, c.want_pending);
    OnQueue([&] { manager_.reset(); });
  }
}

// The end cause is uploaded under the monitored session once the call has
// started; before that it is refused. Log data from the kit goes up as it is.
TEST_F(StatsManagerTest, EndCauseAndKitLogDataAreUploaded) {
  for (const bool started : {false, true}) {
    SCOPED_TRACE(started);
    MakeManager();
    ManagerTestConnection connection("s");
    OnQueue([&] {
      manager_->MonitorSession(&connection);
      if (started) manager_->OnCallStarted();
      EXPECT_EQ(manager_->ReportEndCause(7), started);
    });
    std::vector<chat::frontend::tolvanes::MediaSessionLogRequest> uploads = TakeUploads();
    ASSERT_EQ(uploads.size(), started ? 1u : 0u);
    if (started) {
      EXPECT_EQ(uploads[0].session_id(), "s");
      EXPECT_EQ(uploads[0].log_data().call_perf_log_entry().terminate_code(), 7);
    }
    LogData kit_log;
    kit_log.set_client_id("kit");
    OnQueue([&] { manager_->ReportLogData(kit_log, "other"); });
    uploads = TakeUploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].session_id(), "other");
    EXPECT_EQ(uploads[0].log_data().client_id(), "kit");
    OnQueue([&] { manager_.reset(); });
  }
}

TEST_F(StatsManagerTest, SessionIdChangeUploadsThePendingBatchUnderTheOldIdFirst) {
  session_.options_.set_stats_batch_uploads(true);
  MakeManager();
  ManagerTestConnection connection("before-restart");
  StartCall(&connection);
  OnQueue([&] { manager_->ProcessStatsReport(empty_result_, &connection, false, false); });
  OnQueue([&] { manager_->ProcessStatsReport(empty_result_, &connection, false, false); });
  connection.set_signaling_connection_id("after-restart");  // ICE restart with new credentials.
  OnQueue([&] { manager_->ProcessStatsReport(empty_result_, &connection, true, false); });

  std::vector<chat::frontend::tolvanes::MediaSessionLogRequest> uploads = TakeUploads();
  ASSERT_EQ(uploads.size(), 2u);
  EXPECT_EQ(uploads[0].session_id(), "before-restart");
  EXPECT_EQ(uploads[0].log_data().call_perf_log_entry().call_id(), "before-restart");
  EXPECT_EQ(uploads[0].log_data().call_perf_log_entry().datapoint_size(), 2);
  EXPECT_EQ(uploads[1].session_id(), "after-restart");
  EXPECT_EQ(uploads[1].log_data().call_perf_log_entry().call_id(), "after-restart");
  EXPECT_EQ(uploads[1].log_data().call_perf_log_entry().datapoint_size(), 1);
}

TEST_F(StatsManagerTest, FailoverReportsHandoffAndUploadsThePendingBatchUnderTheOldId) {
  session_.options_.set_stats_batch_uploads(true);
  MakeManager();
  ManagerTestConnection first("cloud-1");
  ManagerTestConnection second("cloud-2");
  platform::rtc::LogCapture log;
  StartCall(&first);
  EXPECT_FALSE(log.Contains("Reporting cloud failover"));
  OnQueue([&] { manager_->ProcessStatsReport(empty_result_, &first, false, false); });
  log_data_.clear();

  OnQueue([&] { manager_->MonitorSession(&second); });
  EXPECT_TRUE(log.Contains("Monitoring session: cloud-2"));
  EXPECT_TRUE(log.Contains("Reporting cloud failover from session: cloud-1 to session: cloud-2"));
  ASSERT_EQ(log_data_.size(), 1u);
  EXPECT_EQ(log_data_[0].handoff_log_entry().previous_session_id(), "cloud-1");
  EXPECT_EQ(log_data_[0].handoff_log_entry().next_session_id(), "cloud-2");

  std::vector<chat::frontend::tolvanes::MediaSessionLogRequest> uploads = TakeUploads();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].session_id(), "cloud-1");
  EXPECT_TRUE(uploads[0].log_data().has_handoff_log_entry());
  EXPECT_EQ(uploads[0].log_data().call_perf_log_entry().datapoint_size(), 1);
  EXPECT_EQ(manager_->pending_batch(), nullptr);
}

TEST_F(StatsManagerTest, BandwidthEntryIsEmittedOncePerReportAndLogDataAlways) {
  MakeManager();
  ManagerTestConnection connection("s");
  StartCall(&connection);
  OnQueue([&] { manager_->ProcessStatsReport(bwe_result_, &connection, false, false); });
  ASSERT_EQ(perf_points_.size(), 1u);
  EXPECT_EQ(perf_points_[0].direction(), CallPerfLogEntry_DataPoint_Media::TYPE_BANDWIDTH_ESTIMATION);
  EXPECT_EQ(perf_points_[0].available_send_bitrate(), 1200);
  OnQueue([&] { manager_->ProcessStatsReport(empty_result_, &connection, false, false); });
  EXPECT_EQ(perf_points_.size(), 1u);
  EXPECT_EQ(log_data_.size(), 2u);
}

TEST_F(StatsManagerTest, SendVideoCodecChangeIsSignalledOnlyWithUpStreamRequests) {
  for (bool up_stream : {false, true}) {
    SCOPED_TRACE(up_stream);
    session_.options_.set_supports_up_stream_request(up_stream);
    MakeManager();
    codec_changes_ = 0;
    ManagerTestConnection connection("s");
    StartCall(&connection);
    for (const char* codec : {"VP8", "VP8", "H264"}) {
      webrtc::StatsReport sender(webrtc::StatsReport::NewTypedId(webrtc::StatsReport::kStatsReportTypeSsrc, "1_send"));
      sender.AddInt(webrtc::StatsReport::kStatsValueNameFrameWidthSent, 640);
      sender.AddString(webrtc::StatsReport::kStatsValueNameCodecName, codec);
      StatsResult result;
      result.reports.push_back(&sender);
      OnQueue([&] { manager_->CheckSendVideoCodec(result, &connection); });
    }
    EXPECT_EQ(codec_changes_, up_stream ? 2 : 0);
    OnQueue([&] { manager_.reset(); });
  }
}

TEST_F(StatsManagerTest, PollPeriodAndHandlingFollowMergeOptionAndPeriods) {
  const struct {
    bool merge;
    int32_t audio_period_ms;
    int64_t want_period_ms;
    int want_polls_per_second;
  } cases[] = {
      {false, 250, 1000, 1}, {true, 250, 250, 4}, {true, 1000, 1000, 1},
      {true, 150, 100, 10},  {true, 99, 100, 10},  {true, 1001, 100, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "merge " << c.merge << ", period " << c.audio_period_ms);
    session_.options_.set_merge_get_stats_polling(c.merge);
    session_.options_.set_audio_monitor_poll_period_millis(c.audio_period_ms);
    MakeManager();
    ManagerTestConnection connection("s");
    StartCall(&connection);
    EXPECT_EQ(manager_->poll_period().ms(), c.want_period_ms);
    Advance(std::chrono::seconds(1));
    EXPECT_EQ(static_cast<int>(connection.waiting()), c.want_polls_per_second);
    connection.AnswerAll(empty_result_);
    // Every result reaches the audio channel when merged, none otherwise.
    EXPECT_EQ(connection.forwarded(), c.merge ? c.want_polls_per_second : 0);
    // Observations once per full second only.
    EXPECT_EQ(connection.statistics_average_updates(), 1);
    OnQueue([&] { manager_.reset(); });
  }
}

TEST_F(StatsManagerTest, GenerateAndUploadPeriodsDecideDataPointsAndUploads) {
  session_.options_.set_stats_generate_period_seconds(2);
  session_.options_.set_stats_update_period_seconds(4);
  MakeManager();
  ManagerTestConnection connection("s");
  StartCall(&connection);
  std::vector<std::pair<size_t, size_t>> per_second;  // (log data, uploads)
  for (int second = 1; second <= 4; ++second) {
    Advance(std::chrono::seconds(1));
    OnQueue([&] { connection.AnswerAll(bwe_result_); });
    per_second.emplace_back(log_data_.size(), executor_.rpcs.size());
  }
  EXPECT_EQ(per_second, (std::vector<std::pair<size_t, size_t>>{{0, 0}, {1, 0}, {1, 0}, {2, 1}}));
  // A poll without a data point still reports the bandwidth estimate.
  EXPECT_EQ(perf_points_.size(), 4u);
}

TEST_F(StatsManagerTest, FinalStatsDoneComesOnceFromTheReportAtOnceOrAfterFiveSeconds) {
  enum class Answer { kNone, kAt1s, kAt6s };
  const struct {
    const char* name;
    bool call_started;
    bool monitored;
    Answer answer;
    int64_t want_done_at_ms;  // -1: inside FetchFinalStats
    size_t want_uploads;
  } cases[] = {
      {"never started", false, true, Answer::kNone, -1, 0},
      {"nothing monitored", true, false, Answer::kNone, -1, 0},
      {"answered", true, true, Answer::kAt1s, 1000, 1},
      {"never answered", true, true, Answer::kNone, 5000, 0},
      {"answered after the time-out", true, true, Answer::kAt6s, 5000, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    final_done_ = 0;
    events_.clear();
    executor_.rpcs.clear();
    MakeManager();
    ManagerTestConnection connection("s");
    OnQueue([&] {
      if (c.monitored) manager_->MonitorSession(&connection);
      if (c.call_started) manager_->OnCallStarted();
    });
    platform::rtc::LogCapture log(rtc::LS_WARNING);
    OnQueue([&] {
      manager_->FetchFinalStats();
      manager_->FetchFinalStats();  // asked twice, answered once
    });
    if (c.want_done_at_ms < 0) {
      EXPECT_EQ(final_done_, 1);
      EXPECT_EQ(connection.waiting(), 0u);
    } else {
      EXPECT_EQ(final_done_, 0);
      EXPECT_EQ(connection.waiting(), 1u);
    }
    for (int64_t ms = 1; ms <= 10000; ++ms) {
      Advance(std::chrono::milliseconds(1));
      if ((c.answer == Answer::kAt1s && ms == 1000) || (c.answer == Answer::kAt6s && ms == 6000)) {
        OnQueue([&] { connection.AnswerAll(bwe_result_); });
      }
      if (ms == c.want_done_at_ms - 1) {
        EXPECT_EQ(final_done_, 0);
      }
      if (ms == c.want_done_at_ms) {
        EXPECT_EQ(final_done_, 1);
      }
    }
    EXPECT_EQ(final_done_, 1);
    EXPECT_EQ(log.Contains("Final statistics did not arrive"), c.want_done_at_ms == 5000);
    if (c.answer == Answer::kAt1s) {
      EXPECT_EQ(events_, (std::vector<std::string>{"log", "final"}));
    }
    ASSERT_EQ(executor_.rpcs.size(), c.want_uploads);
    if (c.want_uploads) {
      EXPECT_EQ(executor_.request(0).log_data().call_perf_log_entry().datapoint_size(), 1);
    }
    OnQueue([&] { manager_.reset(); });
  }
}

TEST_F(StatsManagerTest, ManagerDestroyedBeforeTheFinalFetchLogsAndDropsLateResults) {
  MakeManager();
  ManagerTestConnection connection("s");
  StartCall(&connection);
  Advance(std::chrono::seconds(1));
  ASSERT_EQ(connection.waiting(), 1u);
  platform::rtc::LogCapture log(rtc::LS_WARNING);
  OnQueue([&] { manager_.reset(); });
  EXPECT_TRUE(log.Contains("StatsManager was deleted before the final fetch completed"));
  OnQueue([&] { connection.AnswerAll(bwe_result_); });
  EXPECT_EQ(connection.statistics_average_updates(), 0);
  EXPECT_TRUE(perf_points_.empty());
  EXPECT_TRUE(log_data_.empty());
}

}  // namespace
}  // namespace stennic
