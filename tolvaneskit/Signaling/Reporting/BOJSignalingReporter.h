#pragma once

// What the signalling side reports about its call: the start information or
// the end cause (once), the join marks and the bandwidth ramp-up thresholds,
// all read from the call's join-and-leave tracker and handed to a sink (the
// media session's statistics manager, the mark and impression reporters).
// Threading: the signalling thread only; the owner posts to it. Not
// thread-safe itself; the tracker it reads is.

#include <cstdint>
#include <memory>
#include <set>

class BOJJoinAndLeaveTracker;
class StartInformation;

// The start report; its campaign parameter is always sent empty.
struct BOJStartReport {
  int32_t startAction = 0;
  // 0 when the tracker has none.
  int32_t startupEventCode = 0;
  std::shared_ptr<const StartInformation> startInformation;
  bool isCompanionMode = false;
};

class BOJSignalingReportSink {
 public:
  virtual ~BOJSignalingReportSink() = default;
  virtual void reportStartInformation(const BOJStartReport& report) = 0;
  virtual void reportEndCause(int32_t endCause) = 0;
  virtual void markCallStart() = 0;
  virtual void markCallJoined() = 0;
  // |kbps| is 500, 1000 or 1500; |impression| the matching ramp-up impression.
  virtual void reportBandwidthReached(int32_t kbps, int32_t impression) = 0;
};

class BOJSignalingReporter {
 public:
  // Impressions of the ramp-up thresholds.
  static constexpr int32_t kImpressionBandwidth500Kbps = 2694;
  static constexpr int32_t kImpressionBandwidth1000Kbps = 2695;
  static constexpr int32_t kImpressionBandwidth1500Kbps = 2696;

  // |sink| must outlive the reporter.
  BOJSignalingReporter(std::shared_ptr<BOJJoinAndLeaveTracker> tracker, BOJSignalingReportSink& sink,
                       bool isCompanionMode);

  // After a reset nothing more is reported.
  void reset() { isReset_ = true; }

  void reportStartInformation();
  // Once per call: the end cause of a joined call, else its start information.
  void reportLeaveReason();
  // The first successful join completion; opens the bandwidth reports.
  void reportCallJoined();
  // Whether the main queue should post a start report after the join completion.
  bool shouldReportJoinSuccess() const;
  // Each threshold once, in order, and only after the join.
  void reportBandwidthImpressions(int64_t bitsPerSecond);

  bool hasReportedStart() const { return hasReportedStart_; }

 private:
  std::shared_ptr<BOJJoinAndLeaveTracker> tracker_;
  BOJSignalingReportSink& sink_;
  bool isCompanionMode_;
  bool isReset_ = false;
  bool hasReportedStart_ = false;
  bool hasReportedLeaveReason_ = false;
  std::set<int32_t> bandwidthImpressionsReported_;
};
