#pragma once

// What the media statistics providers read from the call's media side and
// the call screen. The media object implements BOJMediaStatisticsSource;
// trackers the media side does not keep yet are null, which the providers
// report as unknown.
// Threading: every operation may be called from any thread (the signalling
// thread and the statistics code); implementations guard their state.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Histogram;
class LiveSharingStats;

// Frame timing of one end of a stream's pipeline. Values are unknown when
// negative or not finite.
class BOJFrameRateTracker {
 public:
  virtual ~BOJFrameRateTracker() = default;
  virtual float fps() const = 0;
  virtual float frameTimeStdDevMs() const = 0;
  virtual float frameSpacingMaxMs() const = 0;
};

// One-way delay samples of a stream.
class BOJDelayTracker {
 public:
  virtual ~BOJDelayTracker() = default;
  // The samples so far, and starts afresh (one step, so no sample is lost
  // between the read and the reset).
  virtual Histogram takeHistogram() = 0;
};

// The video effects of the local camera.
class BOJVideoFrameInfoTracker {
 public:
  virtual ~BOJVideoFrameInfoTracker() = default;
  virtual std::vector<std::string> availableEffects() const = 0;
  virtual std::vector<std::string> availableEffectIDs() const = 0;
  virtual std::vector<std::string> activeEffects() const = 0;
  virtual std::vector<std::string> requestedBackendEffects() const = 0;
  virtual std::map<std::string, double> fetchAppliedTimeSecondsByEffectIDs() const = 0;
  virtual Histogram frameOutputLatencyHistogram() const = 0;
  virtual Histogram frameIntervalHistogram() const = 0;
  virtual void resetHistograms() = 0;
};

class BOJMediaStatisticsSource {
 public:
  virtual ~BOJMediaStatisticsSource() = default;
  virtual Histogram cameraBrightnessHistogramMessage() const = 0;
  virtual void resetCameraBrightnessHistogram() = 0;
  // Null when there is no stream |streamID| or it keeps no such tracker.
  virtual std::shared_ptr<BOJDelayTracker> oneWayDelayTracker(const std::string& streamID) = 0;
  virtual std::shared_ptr<BOJFrameRateTracker> inputFrameRateTracker(const std::string& streamID) = 0;
  virtual std::shared_ptr<BOJFrameRateTracker> outputFrameRateTracker(const std::string& streamID) = 0;
  // Null while the camera keeps none.
  virtual std::shared_ptr<BOJVideoFrameInfoTracker> videoFrameInfoTracker() = 0;
};

// The layout the call screen shows.
class BOJLayoutStatsSource {
 public:
  virtual ~BOJLayoutStatsSource() = default;
  virtual int32_t layout() const = 0;
  virtual int32_t pipType() const = 0;
  virtual std::set<std::string> visibleParticipantIDs() const = 0;
};

// The live-sharing statistics of the call, already in their log form.
class BOJLiveSharingStatsSource {
 public:
  virtual ~BOJLiveSharingStatsSource() = default;
  virtual LiveSharingStats liveSharingStats() const = 0;
};
