#include "tolvaneskit/Signaling/Reporting/BOJSignalingReporter.h"

#include "app/Logging/EUKLog.h"
#include "protos/wire/call_log.pb.h"
#include "tolvaneskit/Call/BOJJoinAndLeaveTracker.h"

BOJSignalingReporter::BOJSignalingReporter(std::shared_ptr<BOJJoinAndLeaveTracker> tracker,
                                           BOJSignalingReportSink& sink, bool isCompanionMode)
    : tracker_(std::move(tracker)), sink_(sink), isCompanionMode_(isCompanionMode) {}

void BOJSignalingReporter::reportStartInformation() {
  if (isReset_) return;
  BOJStartReport report;
  report.startupEventCode = tracker_->startupEventCode().value_or(0);
  report.startAction = tracker_->startAction();
  report.startInformation = tracker_->startInformation();
  report.isCompanionMode = isCompanionMode_;
  EUK_LOG_INFO("Reporting startAction %d startupEventCode %d", report.startAction, report.startupEventCode);
  sink_.reportStartInformation(report);
}

void BOJSignalingReporter::reportLeaveReason() {
  if (isReset_ || hasReportedLeaveReason_) return;
  hasReportedLeaveReason_ = true;
  if (!tracker_->joinedSuccessfully()) {
    reportStartInformation();
    return;
  }
  const int32_t endCause = tracker_->endCause();
  EUK_LOG_INFO("Reporting endCause %d", endCause);
  sink_.reportEndCause(endCause);
}

void BOJSignalingReporter::reportCallJoined() {
  hasReportedStart_ = true;
  sink_.markCallStart();
  sink_.markCallJoined();
}

bool BOJSignalingReporter::shouldReportJoinSuccess() const { return tracker_->joinedSuccessfully(); }

void BOJSignalingReporter::reportBandwidthImpressions(int64_t bitsPerSecond) {
  if (!hasReportedStart_ || bitsPerSecond <= 500'000) return;
  struct Threshold {
    int64_t above;
    int32_t kbps;
    int32_t impression;
  };
  static constexpr Threshold kThresholds[] = {
      {500'000, 500, kImpressionBandwidth500Kbps},
      {1'000'000, 1000, kImpressionBandwidth1000Kbps},
      {1'500'000, 1500, kImpressionBandwidth1500Kbps},
  };
  for (const auto& t : kThresholds) {
    if (bitsPerSecond > t.above && bandwidthImpressionsReported_.insert(t.kbps).second) {
      sink_.reportBandwidthReached(t.kbps, t.impression);
    }
  }
}
