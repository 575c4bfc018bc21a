#include "communication/stennic/newapi/stats/stats_manager.h"

#include <absl/strings/str_cat.h>
#include <api/task_queue/task_queue_base.h>
#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <utility>

#include "communication/stennic/api/media_sources.h"
#include "communication/stennic/levels/audio_levels.h"
#include "communication/stennic/newapi/connection/channel_interface.h"

namespace stennic {

namespace {

const webrtc::StatsReport::Value* FindStatsValue(const webrtc::StatsReport& report,
                                                 webrtc::StatsReport::StatsValueName name) {
  return report.FindValue(name);
}

// The SSRC of a legacy ssrc report, or 0.
uint32_t StatsReportSsrc(const webrtc::StatsReport& report) {
  const auto* value = FindStatsValue(report, webrtc::StatsReport::kStatsValueNameSsrc);
  if (!value) return 0;
  switch (value->type()) {
    case webrtc::StatsReport::Value::kInt:
      return static_cast<uint32_t>(value->int_val());
    case webrtc::StatsReport::Value::kInt64:
      return static_cast<uint32_t>(value->int64_val());
    case webrtc::StatsReport::Value::kString:
    case webrtc::StatsReport::Value::kStaticString: {
      const std::string text = value->ToString();
      uint64_t parsed = 0;
      for (char c : text) {
        if (c < '0' || c > '9') return 0;
        parsed = parsed * 10 + static_cast<uint64_t>(c - '0');
        if (parsed > 0xFFFFFFFFull) return 0;
      }
      return static_cast<uint32_t>(parsed);
    }
    default:
      return 0;
  }
}

int64_t StatsReportInt(const webrtc::StatsReport& report, webrtc::StatsReport::StatsValueName name) {
  const auto* value = FindStatsValue(report, name);
  if (!value) return -1;
  if (value->type() == webrtc::StatsReport::Value::kInt) return value->int_val();
  if (value->type() == webrtc::StatsReport::Value::kInt64) return value->int64_val();
  return -1;
}

}  // namespace

void StatsManagerReportHandler::operator()(MediaConnectionInterface* connection, const StatsResult& result) {
  if (cancelled_(connection, result)) return;
  manager_->ForwardReportsToAudioChannel(result, connection);
  Handle(connection, result);
}

void PeriodicReportHandler::Handle(MediaConnectionInterface* connection, const StatsResult& result) {
  if (!manager()->call_started()) return;
  if (!generate_) {
    manager()->UpdateVideoSourceObservations(result, connection);
    manager()->EmitBandwidthDataPoint(result);
    manager()->CheckSendVideoCodec(result, connection);
    return;
  }
  manager()->ProcessStatsReport(result, connection, /*upload_now=*/upload_, /*is_final=*/false);
}

void FinalReportHandler::Handle(MediaConnectionInterface* connection, const StatsResult& result) {
  if (!manager()->call_started()) return;
  manager()->ProcessStatsReport(result, connection, /*upload_now=*/true, /*is_final=*/true);
}

StatsManager::StatsManager(StatsSessionInterface* session, std::shared_ptr<StatsUploader> uploader,
                           util::Clock* clock, StatsLogIdentity identity)
    : liveness_token_(std::make_shared<int>(0)),
      session_(session),
      uploader_(std::move(uploader)),
      clock_(clock),
      identity_(std::move(identity)),
      stopwatch_(clock),
      poll_safety_(webrtc::PendingTaskSafetyFlag::Create()),
      safety_(webrtc::PendingTaskSafetyFlag::Create()) {
  RTC_CHECK(session_);
  RTC_CHECK(uploader_);
}

StatsManager::~StatsManager() {
  liveness_token_.reset();
  if (connection_ && !final_stats_done_) {
    StopPolling();
    RTC_LOG(LS_WARNING)
        << "We failed to generate a final datapoint because StatsManager was deleted before the final fetch "
           "completed.";
  }
  poll_safety_->SetNotAlive();
  safety_->SetNotAlive();
}

webrtc::TimeDelta StatsManager::poll_period() const {
  if (!options().merge_get_stats_polling()) return kStatsPollPeriod;
  return AudioPollPeriodFromOption(options().audio_monitor_poll_period_millis());
}

StatsManagerReportHandler::CancellationTest StatsManager::MakeCancellationTest() const {
  std::weak_ptr<int> token = liveness_token_;
  return [token](MediaConnectionInterface*, const StatsResult&) { return token.expired(); };
}

void StatsManager::MonitorSession(MediaConnectionInterface* connection) {
  RTC_CHECK(connection) << "media_connection";
  const std::string old_session_id = monitored_session_id_;
  connection_ = connection;
  monitored_session_id_ = connection->signaling_connection_id();
  data_point_builder_ = std::make_unique<DataPointBuilder>();
  RTC_LOG(LS_INFO) << "Monitoring session: " << monitored_session_id_;
  if (!old_session_id.empty()) ReportFailover(old_session_id, monitored_session_id_);
  if (!final_fetch_requested_) StartPolling();
}

void StatsManager::StopMonitoring() {
  StopPolling();
  connection_ = nullptr;
}

void StatsManager::OnCallStarted() {
  if (stopwatch_.started()) return;
  stopwatch_.Start();
}

void StatsManager::ReportStartInformation(int start_action, int startup_event_code, bool is_companion) {
  if (start_information_reported_) return;
  start_information_reported_ = true;
  // The start-up entry itself comes with the statistics subsystem.
  RTC_LOG(LS_INFO) << "Start information: action " << start_action << ", event " << startup_event_code
                   << (is_companion ? ", companion" : "");
}

bool StatsManager::ReportEndCause(int end_cause) {
  if (!stopwatch_.started()) {
    RTC_LOG(LS_WARNING) << "Failed to report end_cause; the call never started.";
    return false;
  }
  RTC_LOG(LS_INFO) << "Sending end cause report: " << end_cause;
  std::unique_ptr<LogData> log_data = CreateLogData(monitored_session_id_);
  log_data->mutable_call_perf_log_entry()->set_terminate_code(end_cause);
  UploadLogData(std::move(log_data), monitored_session_id_);
  return true;
}

void StatsManager::ReportLogData(const LogData& log_data, const std::string& session_id) {
  UploadLogData(std::make_unique<LogData>(log_data), session_id);
}

void StatsManager::StartPolling() {
  poll_safety_->SetNotAlive();
  poll_safety_ = webrtc::PendingTaskSafetyFlag::Create();
  accumulated_ = webrtc::TimeDelta::Zero();
  SchedulePoll();
}

void StatsManager::StopPolling() { poll_safety_->SetNotAlive(); }

void StatsManager::SchedulePoll() {
  webrtc::TaskQueueBase* queue = webrtc::TaskQueueBase::Current();
  if (!queue) {
    RTC_LOG(LS_WARNING) << "Statistics are not polled: not on a task queue.";
    return;
  }
  queue->PostDelayedTask(webrtc::SafeTask(poll_safety_, [this] { PollStats(); }), poll_period());
}

void StatsManager::PollStats() {
  SchedulePoll();
  if (!connection_) return;
  accumulated_ += poll_period();
  if (accumulated_ < kStatsPollPeriod) {
    connection_->GetStats(std::make_unique<AudioLevelReportHandler>(this, MakeCancellationTest()));
    return;
  }
  accumulated_ = webrtc::TimeDelta::Zero();
  ++seconds_since_generate_;
  ++seconds_since_upload_;
  const int32_t generate_period = options().stats_generate_period_seconds() > 0
                                      ? options().stats_generate_period_seconds()
                                      : kDefaultGeneratePeriodSeconds;
  const int32_t upload_period = options().stats_update_period_seconds() > 0 ? options().stats_update_period_seconds()
                                                                             : kDefaultUploadPeriodSeconds;
  bool generate = false;
  bool upload = false;
  if (seconds_since_generate_ >= generate_period) {
    generate = true;
    seconds_since_generate_ = 0;
    if (seconds_since_upload_ >= upload_period) {
      upload = true;
      seconds_since_upload_ = 0;
    }
  }
  connection_->GetStats(std::make_unique<PeriodicReportHandler>(this, MakeCancellationTest(), generate, upload));
}

bool StatsManager::RecordCallLength() {
  if (call_length_) return true;
  if (!stopwatch_.started()) {
    RTC_LOG(LS_INFO) << "Skipping call length; the call never started.";
    return false;
  }
  call_length_ = stopwatch_.Elapsed();
  return true;
}

void StatsManager::FetchFinalStats() {
  StopPolling();
  if (final_fetch_requested_ || final_stats_done_) return;
  final_fetch_requested_ = true;
  if (!RecordCallLength() || !connection_) {
    CompleteFinalStats();
    return;
  }
  connection_->GetStats(std::make_unique<FinalReportHandler>(this, MakeCancellationTest()));
  // The connection may drop the handler unused; the disconnect must still end.
  if (webrtc::TaskQueueBase* queue = webrtc::TaskQueueBase::Current()) {
    queue->PostDelayedTask(webrtc::SafeTask(safety_,
                                            [this] {
                                              if (final_stats_done_) return;
                                              RTC_LOG(LS_WARNING) << "Final statistics did not arrive within "
                                                                  << kFinalStatsTimeout.seconds()
                                                                  << " s; completing without them.";
                                              CompleteFinalStats();
                                            }),
                           kFinalStatsTimeout);
  }
}

void StatsManager::CompleteFinalStats() {
  if (final_stats_done_) return;
  final_stats_done_ = true;
  SignalFinalStatsDone();
}

void StatsManager::ForwardReportsToAudioChannel(const StatsResult& result, MediaConnectionInterface* connection) {
  if (!options().merge_get_stats_polling() || !connection) return;
  if (AudioChannelInterface* channel = connection->audio_channel()) channel->OnStatsReports(result.reports);
}

VideoSourceObservations StatsManager::CollectVideoSourceObservations(const StatsResult& result) {
  VideoSourceObservations table;
  for (const webrtc::StatsReport* report : result.reports) {
    if (!report || report->type() != webrtc::StatsReport::kStatsReportTypeSsrc) continue;
    if (!FindStatsValue(*report, webrtc::StatsReport::kStatsValueNameFrameHeightReceived)) continue;
    uint32_t ssrc = StatsReportSsrc(*report);
    if (ssrc == 0) continue;
    if (auto it = result.ssrc_map.find(ssrc); it != result.ssrc_map.end()) ssrc = it->second;
    rtc::scoped_refptr<RemoteVideoSourceInterface> source = session_->GetVideoSourceForSsrc(ssrc);
    if (!source) continue;
    VideoSourceObservation observation;
    observation.ssrc = ssrc;
    observation.not_croppable = !source->is_croppable();
    observation.muted = source->muted();
    observation.value = StatsReportInt(*report, webrtc::StatsReport::kStatsValueNameFrameHeightReceived);
    table[absl::StrCat("ssrc ", ssrc, " ", source->endpoint_id())] = observation;
  }
  return table;
}

void StatsManager::UpdateVideoSourceObservations(const StatsResult& result, MediaConnectionInterface* connection) {
  connection->UpdateStatisticsAverages();
  const absl::Time now = clock_->TimeNow();
  VideoSourceObservations table = CollectVideoSourceObservations(result);
  if (!data_point_builder_) data_point_builder_ = std::make_unique<DataPointBuilder>();
  data_point_builder_->AddVideoSourceObservations(table, now);
}

void StatsManager::EmitBandwidthDataPoint(const StatsResult& result) {
  if (!data_point_builder_) return;
  if (std::optional<CallPerfLogEntry_DataPoint_Media> media = data_point_builder_->BuildBandwidthMedia(result)) {
    SignalPerfDataPoint(this, *media);
  }
}

void StatsManager::CheckSendVideoCodec(const StatsResult& result, MediaConnectionInterface* /*connection*/) {
  if (!options().supports_up_stream_request()) return;
  for (const webrtc::StatsReport* report : result.reports) {
    if (!report || report->type() != webrtc::StatsReport::kStatsReportTypeSsrc) continue;
    if (!FindStatsValue(*report, webrtc::StatsReport::kStatsValueNameFrameWidthSent)) continue;
    const auto* codec = FindStatsValue(*report, webrtc::StatsReport::kStatsValueNameCodecName);
    const std::string name = codec ? codec->ToString() : std::string();
    if (name == send_video_codec_) return;
    RTC_LOG(LS_INFO) << "Send video codec changed: " << send_video_codec_ << " -> " << name;
    send_video_codec_ = name;
    SignalSendVideoCodecChanged();
    return;
  }
}

std::unique_ptr<StatsManager::LogData> StatsManager::CreateLogData(const std::string& session_id) const {
  auto log_data = std::make_unique<LogData>();
  if (!identity_.client_id.empty()) log_data->set_client_id(identity_.client_id);
  if (!identity_.participant_id.empty()) log_data->set_participant_id(identity_.participant_id);
  if (!identity_.local_session_id.empty()) log_data->set_local_session_id(identity_.local_session_id);
  CallPerfLogEntry* entry = log_data->mutable_call_perf_log_entry();
  entry->set_call_id(session_id);
  entry->set_start_time(stopwatch_.started()
                            ? absl::FormatTime(absl::RFC3339_full, stopwatch_.start_time(), absl::UTCTimeZone())
                            : std::string());
  const absl::Duration length = call_length_.value_or(stopwatch_.Elapsed());
  entry->set_call_length_sec(static_cast<int32_t>(absl::ToInt64Seconds(length)));
  return log_data;
}

void StatsManager::ProcessStatsReport(const StatsResult& result, MediaConnectionInterface* connection, bool upload_now,
                                      bool is_final) {
  const absl::Time now = clock_->TimeNow();
  UpdateVideoSourceObservations(result, connection);
  CheckSendVideoCodec(result, connection);
  const std::string session_id = connection->signaling_connection_id();
  std::unique_ptr<LogData> log_data = CreateLogData(session_id);
  CallPerfLogEntry* entry = log_data->mutable_call_perf_log_entry();
  // Every report of the result is taken as the connection's own until the
  // connection tells its current streams.
  const int32_t seconds = stopwatch_.started()
                              ? static_cast<int32_t>(absl::ToInt64Seconds(now - stopwatch_.start_time()))
                              : 0;
  std::unique_ptr<CallPerfLogEntry_DataPoint> point = data_point_builder_->BuildDataPoint(result, seconds);
  *entry->add_datapoint() = std::move(*point);
  for (const CallPerfLogEntry_DataPoint_Media& media : entry->datapoint(0).media()) {
    if (media.direction() == CallPerfLogEntry_DataPoint_Media::TYPE_BANDWIDTH_ESTIMATION) {
      SignalPerfDataPoint(this, media);
      break;
    }
  }
  SignalLogData(this, *log_data);
  if (is_final) CompleteFinalStats();
  if (upload_now || options().stats_batch_uploads()) {
    BatchLogData(std::move(log_data));
    if (upload_now) UploadLogData(std::move(current_log_data_), session_id);
  }
}

void StatsManager::BatchLogData(std::unique_ptr<LogData> log_data) {
  if (!current_log_data_) {
    current_log_data_ = std::move(log_data);
    return;
  }
  RTC_CHECK(!current_log_data_->has_handoff_log_entry() || !log_data->has_handoff_log_entry())
      << "!current_log_data_->has_handoff_log_entry()";
  const std::string& batched_id = current_log_data_->call_perf_log_entry().call_id();
  const std::string& new_id = log_data->call_perf_log_entry().call_id();
  if (batched_id != new_id) {
    // An ICE restart renamed the session: the batch belongs to the old id.
    RTC_LOG(LS_INFO) << "Session id changed from " << batched_id << " to " << new_id
                     << "; uploading the pending statistics first.";
    const std::string old_id = batched_id;
    UploadLogData(std::move(current_log_data_), old_id);
    current_log_data_ = std::move(log_data);
    return;
  }
  // Repeated fields append: the data points keep their order.
  current_log_data_->MergeFrom(*log_data);
}

void StatsManager::UploadLogData(std::unique_ptr<LogData> log_data, const std::string& session_id) {
  RTC_CHECK(log_data) << "log_data";
  chat::frontend::tolvanes::MediaSessionLogRequest request;
  *request.mutable_log_data() = std::move(*log_data);
  if (!session_id.empty()) request.set_session_id(session_id);
  uploader_->Upload(request);
}

void StatsManager::ReportFailover(const std::string& old_session_id, const std::string& new_session_id) {
  RTC_LOG(LS_INFO) << "Reporting cloud failover from session: " << old_session_id
                   << " to session: " << new_session_id;
  std::unique_ptr<LogData> log_data = CreateLogData(old_session_id);
  HandoffLogEntry* handoff = log_data->mutable_handoff_log_entry();
  handoff->set_type(HandoffLogEntry::TOLVANE_CLOUD_CLOUD);
  handoff->set_previous_session_id(old_session_id);
  handoff->set_next_session_id(new_session_id);
  handoff->set_client_handoff_time_ms(absl::ToUnixMillis(clock_->TimeNow()));
  SignalLogData(this, *log_data);
  BatchLogData(std::move(log_data));
  UploadLogData(std::move(current_log_data_), old_session_id);
}

}  // namespace stennic
