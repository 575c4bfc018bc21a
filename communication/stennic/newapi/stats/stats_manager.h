#pragma once

// The statistics side of one media session: polls the monitored media
// connection, turns results into call-performance data points, emits them,
// batches and uploads them ("media_sessions/log?alt=proto" through the
// shared StatsUploader), reports failovers, and fetches the final statistics
// when the session disconnects.
// Threading: signalling thread only; polls and the final-statistics time-out
// are delayed tasks on the current task queue, dropped with the manager.
// Ownership: the media session owns the manager; the monitored connection
// and the session outlive it. Report handlers hold only a weak liveness
// token, so results arriving after the manager died are dropped.

#include <absl/time/time.h>
#include <api/task_queue/pending_task_safety_flag.h>
#include <api/units/time_delta.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/util/time/clock.h"
#include "communication/stennic/newapi/stats/data_point_builder.h"
#include "communication/stennic/newapi/stats/stats_connection.h"
#include "communication/stennic/newapi/stats/stats_uploader.h"
#include "communication/stennic/newapi/stats/stopwatch.h"
#include "protos/wire/call_log.pb.h"
#include "protos/wire/chat/frontend/tolvanes/log_data.pb.h"

namespace stennic {

class StatsManager;

// Identity fields copied into every log data of the session.
struct StatsLogIdentity {
  std::string client_id;
  std::string participant_id;
  std::string local_session_id;
};

// Base of the three report handlers: skips everything once the manager is
// gone, else forwards the legacy reports to the audio channel.
class StatsManagerReportHandler : public StatsReportHandler {
 public:
  using CancellationTest = std::function<bool(MediaConnectionInterface*, const StatsResult&)>;
  StatsManagerReportHandler(StatsManager* manager, CancellationTest cancelled)
      : manager_(manager), cancelled_(std::move(cancelled)) {}
  void operator()(MediaConnectionInterface* connection, const StatsResult& result) override;

 protected:
  virtual void Handle(MediaConnectionInterface* connection, const StatsResult& result) = 0;
  StatsManager* manager() const { return manager_; }

 private:
  StatsManager* manager_;
  CancellationTest cancelled_;
};

// A merged poll that does not complete a second: audio levels only.
class AudioLevelReportHandler : public StatsManagerReportHandler {
 public:
  using StatsManagerReportHandler::StatsManagerReportHandler;

 protected:
  void Handle(MediaConnectionInterface*, const StatsResult&) override {}
};

class PeriodicReportHandler : public StatsManagerReportHandler {
 public:
  PeriodicReportHandler(StatsManager* manager, CancellationTest cancelled, bool generate, bool upload)
      : StatsManagerReportHandler(manager, std::move(cancelled)), generate_(generate), upload_(upload) {}

 protected:
  void Handle(MediaConnectionInterface* connection, const StatsResult& result) override;

 private:
  const bool generate_;
  const bool upload_;
};

class FinalReportHandler : public StatsManagerReportHandler {
 public:
  using StatsManagerReportHandler::StatsManagerReportHandler;

 protected:
  void Handle(MediaConnectionInterface* connection, const StatsResult& result) override;
};

class StatsManager : public sigslot::has_slots<> {
 public:
  using LogData = chat::frontend::tolvanes::LogData;

  static constexpr webrtc::TimeDelta kStatsPollPeriod = webrtc::TimeDelta::Seconds(1);
  // A disconnect never waits longer than this for the final statistics.
  static constexpr webrtc::TimeDelta kFinalStatsTimeout = webrtc::TimeDelta::Seconds(5);
  // Used when the options leave the periods unset (or not positive).
  static constexpr int32_t kDefaultGeneratePeriodSeconds = 10;
  static constexpr int32_t kDefaultUploadPeriodSeconds = 60;

  // |session|, |uploader| and |clock| must outlive the manager.
  StatsManager(StatsSessionInterface* session, std::shared_ptr<StatsUploader> uploader, util::Clock* clock,
               StatsLogIdentity identity);
  ~StatsManager() override;

  StatsManager(const StatsManager&) = delete;
  StatsManager& operator=(const StatsManager&) = delete;

  // Starts (or moves) the monitoring to |connection|, which must not be
  // null; a failover from an earlier session id is reported and the pending
  // batch uploaded under the old id. Starts the poll.
  virtual void MonitorSession(MediaConnectionInterface* connection);
  virtual void OnCallStarted();
  // Stops the poll and forgets the connection, which may go away now.
  void StopMonitoring();
  bool monitoring() const { return connection_ != nullptr; }
  // The call kit's start-up report; only the first one counts.
  virtual void ReportStartInformation(int start_action, int startup_event_code, bool is_companion);
  // Uploads the end cause under the monitored session id; false (logged)
  // when the call never started.
  virtual bool ReportEndCause(int end_cause);
  // Uploads |log_data| as it is under |session_id|.
  virtual void ReportLogData(const LogData& log_data, const std::string& session_id);
  // Where a peer-to-peer path reports its statistics; none yet.
  virtual P2PStatsSinkInterface* p2p_stats_sink() { return nullptr; }
  // Stops the poll and asks for the final statistics. SignalFinalStatsDone
  // fires once: with the final report, at once when none can be asked for,
  // or after kFinalStatsTimeout when the connection never answers.
  virtual void FetchFinalStats();

  bool final_stats_done() const { return final_stats_done_; }
  bool call_started() const { return stopwatch_.started(); }
  // The poll period: one second, or the audio poll period when merged.
  webrtc::TimeDelta poll_period() const;
  const LogData* pending_batch() const { return current_log_data_.get(); }

  // Report processing, run by the handlers.
  void ForwardReportsToAudioChannel(const StatsResult& result, MediaConnectionInterface* connection);
  void UpdateVideoSourceObservations(const StatsResult& result, MediaConnectionInterface* connection);
  void EmitBandwidthDataPoint(const StatsResult& result);
  void CheckSendVideoCodec(const StatsResult& result, MediaConnectionInterface* connection);
  void ProcessStatsReport(const StatsResult& result, MediaConnectionInterface* connection, bool upload_now,
                          bool is_final);

  sigslot::signal2<StatsManager*, const LogData&> SignalLogData;
  sigslot::signal2<StatsManager*, const CallPerfLogEntry_DataPoint_Media&> SignalPerfDataPoint;
  sigslot::signal0<> SignalSendVideoCodecChanged;
  sigslot::signal0<> SignalFinalStatsDone;

 private:
  const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options() const { return session_->options(); }
  StatsManagerReportHandler::CancellationTest MakeCancellationTest() const;
  void StartPolling();
  void StopPolling();
  void SchedulePoll();
  void PollStats();
  bool RecordCallLength();
  void ReportFailover(const std::string& old_session_id, const std::string& new_session_id);
  std::unique_ptr<LogData> CreateLogData(const std::string& session_id) const;
  VideoSourceObservations CollectVideoSourceObservations(const StatsResult& result);
  void BatchLogData(std::unique_ptr<LogData> log_data);
  void UploadLogData(std::unique_ptr<LogData> log_data, const std::string& session_id);
  void CompleteFinalStats();

  // Released first in the destructor: pending handlers see it gone.
  std::shared_ptr<int> liveness_token_;
  StatsSessionInterface* session_;
  std::shared_ptr<StatsUploader> uploader_;
  util::Clock* clock_;
  const StatsLogIdentity identity_;
  MediaConnectionInterface* connection_ = nullptr;
  std::string monitored_session_id_;
  std::unique_ptr<DataPointBuilder> data_point_builder_;
  Stopwatch stopwatch_;
  std::optional<absl::Duration> call_length_;
  std::unique_ptr<LogData> current_log_data_;
  bool final_stats_done_ = false;
  bool start_information_reported_ = false;
  bool final_fetch_requested_ = false;
  std::string send_video_codec_;
  webrtc::TimeDelta accumulated_ = webrtc::TimeDelta::Zero();
  int32_t seconds_since_generate_ = 0;
  int32_t seconds_since_upload_ = 0;
  rtc::scoped_refptr<webrtc::PendingTaskSafetyFlag> poll_safety_;
  rtc::scoped_refptr<webrtc::PendingTaskSafetyFlag> safety_;
};

}  // namespace stennic
