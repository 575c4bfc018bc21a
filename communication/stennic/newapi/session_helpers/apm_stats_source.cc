#include "communication/stennic/newapi/session_helpers/apm_stats_source.h"

#include <utility>

namespace stennic {

ApmStatsSource::ApmStatsSource(rtc::scoped_refptr<webrtc::AudioProcessing> module) : module_(std::move(module)) {}

ApmStatsSource::~ApmStatsSource() = default;

webrtc::AudioProcessingStats ApmStatsSource::GetMetrics() {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (module_) stats_ = module_->GetStatistics();
  return stats_;
}

}  // namespace stennic
