#pragma once

// The signalling side's marks, trace sections and impressions on the kit's
// join-latency mark reporter, first-remote-media tracer and impression
// reporter. Any of the three may be null; its reports are then dropped.
// Threading: any thread (the three post their own work).

#include <memory>

#include "tolvaneskit/Signaling/BOJTolvaneSignaling.h"

class BOJFirstRemoteMediaTracerImpl;
class BOJImpressionReporter;
class BOJJoinLatencyMarkReporterImpl;

class BOJTolvaneSignalingAnalyticsImpl : public BOJTolvaneSignalingAnalytics {
 public:
  BOJTolvaneSignalingAnalyticsImpl(std::shared_ptr<BOJJoinLatencyMarkReporterImpl> markReporter,
                                   std::shared_ptr<BOJFirstRemoteMediaTracerImpl> tracer,
                                   std::shared_ptr<BOJImpressionReporter> impressionReporter);
  ~BOJTolvaneSignalingAnalyticsImpl() override;

  void markCallResolved() override;
  void markCallStart() override;
  void markCallJoined() override;
  void markIncomingAudioDetected() override;
  void markBandwidthEstimateReached(int32_t kbps) override;
  void didCompleteInitialRemoteSourceSync(bool unmutedAudio, bool unmutedVideo) override;
  void beginSection(int32_t section) override;
  void endSection(int32_t section) override;
  void stopPeriod(int32_t period) override;
  void cancelPeriod(int32_t period) override;
  void reportImpression(int32_t impression) override;

 private:
  const std::shared_ptr<BOJJoinLatencyMarkReporterImpl> markReporter_;
  const std::shared_ptr<BOJFirstRemoteMediaTracerImpl> tracer_;
  const std::shared_ptr<BOJImpressionReporter> impressionReporter_;
};
