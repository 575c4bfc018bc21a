#pragma once

// The current statistics of the media library root's audio-processing
// module, for the session's audio levels and its statistics. Made by the
// media-session factory when the options ask for audio-processing metrics or
// levels.
// Threading: GetMetrics only on the creating (signalling) thread.
// Ownership: holds a reference to the module (which may be null).

#include <api/scoped_refptr.h>
#include <api/sequence_checker.h>
#include <modules/audio_processing/include/audio_processing.h>
#include <modules/audio_processing/include/audio_processing_statistics.h>

namespace stennic {

class ApmStatsSource {
 public:
  explicit ApmStatsSource(rtc::scoped_refptr<webrtc::AudioProcessing> module);
  virtual ~ApmStatsSource();
  ApmStatsSource(const ApmStatsSource&) = delete;
  ApmStatsSource& operator=(const ApmStatsSource&) = delete;

  // What the module reports now; the empty record without a module.
  virtual webrtc::AudioProcessingStats GetMetrics();

 private:
  webrtc::AudioProcessingStats stats_;
  const rtc::scoped_refptr<webrtc::AudioProcessing> module_;
  RTC_NO_UNIQUE_ADDRESS webrtc::SequenceChecker thread_checker_;
};

}  // namespace stennic
