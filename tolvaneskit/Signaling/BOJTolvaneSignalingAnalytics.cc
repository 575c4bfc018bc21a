#include "tolvaneskit/Signaling/BOJTolvaneSignalingAnalytics.h"

#include "tolvaneskit/Analytics/Impressions/BOJImpressionReporter.h"
#include "tolvaneskit/Analytics/Marks/BOJJoinLatencyMarkReporterImpl.h"
#include "tolvaneskit/Analytics/Tracing/BOJFirstRemoteMediaTracerImpl.h"

BOJTolvaneSignalingAnalyticsImpl::BOJTolvaneSignalingAnalyticsImpl(
    std::shared_ptr<BOJJoinLatencyMarkReporterImpl> markReporter, std::shared_ptr<BOJFirstRemoteMediaTracerImpl> tracer,
    std::shared_ptr<BOJImpressionReporter> impressionReporter)
    : markReporter_(std::move(markReporter)),
      tracer_(std::move(tracer)),
      impressionReporter_(std::move(impressionReporter)) {}

BOJTolvaneSignalingAnalyticsImpl::~BOJTolvaneSignalingAnalyticsImpl() = default;

void BOJTolvaneSignalingAnalyticsImpl::markCallResolved() {
  if (markReporter_) markReporter_->markCallResolved();
}
void BOJTolvaneSignalingAnalyticsImpl::markCallStart() {
  if (markReporter_) markReporter_->markCallStart();
}
void BOJTolvaneSignalingAnalyticsImpl::markCallJoined() {
  if (markReporter_) markReporter_->markCallJoined();
}
void BOJTolvaneSignalingAnalyticsImpl::markIncomingAudioDetected() {
  if (markReporter_) markReporter_->markIncomingAudioDetected();
}
void BOJTolvaneSignalingAnalyticsImpl::markBandwidthEstimateReached(int32_t kbps) {
  if (markReporter_) markReporter_->markBandwidthEstimateReached(kbps);
}
void BOJTolvaneSignalingAnalyticsImpl::didCompleteInitialRemoteSourceSync(bool unmutedAudio, bool unmutedVideo) {
  if (markReporter_) markReporter_->didCompleteInitialRemoteSourceSync(unmutedAudio, unmutedVideo);
}
void BOJTolvaneSignalingAnalyticsImpl::beginSection(int32_t section) {
  if (tracer_) tracer_->beginSection(section);
}
void BOJTolvaneSignalingAnalyticsImpl::endSection(int32_t section) {
  if (tracer_) tracer_->endSection(section);
}
void BOJTolvaneSignalingAnalyticsImpl::stopPeriod(int32_t period) {
  if (tracer_) tracer_->stopPeriod(period);
}
void BOJTolvaneSignalingAnalyticsImpl::cancelPeriod(int32_t period) {
  if (tracer_) tracer_->cancelPeriod(period);
}
void BOJTolvaneSignalingAnalyticsImpl::reportImpression(int32_t impression) {
  if (impressionReporter_) impressionReporter_->reportImpression(impression);
}
