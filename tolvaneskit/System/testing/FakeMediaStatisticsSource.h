#pragma once

// Settable stand-ins for the media side's statistics and its trackers.
// Threading: any thread (each fake guards its values).

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "protos/wire/call_log.pb.h"
#include "tolvaneskit/System/BOJMediaStatisticsSource.h"

class FakeFrameRateTracker : public BOJFrameRateTracker {
 public:
  FakeFrameRateTracker(float fps, float frameTimeStdDevMs, float frameSpacingMaxMs)
      : fps_(fps), stdDev_(frameTimeStdDevMs), spacingMax_(frameSpacingMaxMs) {}
  float fps() const override { return fps_; }
  float frameTimeStdDevMs() const override { return stdDev_; }
  float frameSpacingMaxMs() const override { return spacingMax_; }

 private:
  const float fps_;
  const float stdDev_;
  const float spacingMax_;
};

// Histogram messages built from samples the test adds.
class FakeSampleHistogram {
 public:
  void add(int32_t sample) {
    std::lock_guard<std::mutex> lock(mutex_);
    samples_.push_back(sample);
  }
  void reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    samples_.clear();
  }
  Histogram histogram() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return make(samples_);
  }
  Histogram take() {
    std::lock_guard<std::mutex> lock(mutex_);
    Histogram h = make(samples_);
    samples_.clear();
    return h;
  }

 private:
  static Histogram make(const std::vector<int32_t>& samples) {
    Histogram h;
    h.set_count(static_cast<int32_t>(samples.size()));
    if (samples.empty()) return h;
    int64_t sum = 0;
    int32_t lo = samples.front(), hi = samples.front();
    for (int32_t s : samples) {
      sum += s;
      lo = std::min(lo, s);
      hi = std::max(hi, s);
    }
    h.set_minimum(lo);
    h.set_maximum(hi);
    h.set_mean(static_cast<int32_t>(sum / static_cast<int64_t>(samples.size())));
    h.set_stddev(0);
    return h;
  }
  mutable std::mutex mutex_;
  std::vector<int32_t> samples_;
};

class FakeDelayTracker : public BOJDelayTracker {
 public:
  Histogram takeHistogram() override { return samples.take(); }
  FakeSampleHistogram samples;
};

class FakeVideoFrameInfoTracker : public BOJVideoFrameInfoTracker {
 public:
  std::vector<std::string> availableEffects() const override { return locked(availableEffects_); }
  std::vector<std::string> availableEffectIDs() const override { return locked(availableEffectIDs_); }
  std::vector<std::string> activeEffects() const override { return locked(activeEffects_); }
  std::vector<std::string> requestedBackendEffects() const override { return locked(requestedBackendEffects_); }
  std::map<std::string, double> fetchAppliedTimeSecondsByEffectIDs() const override { return locked(appliedTimes_); }
  Histogram frameOutputLatencyHistogram() const override { return outputLatency.histogram(); }
  Histogram frameIntervalHistogram() const override { return interval.histogram(); }
  void resetHistograms() override {
    outputLatency.reset();
    interval.reset();
  }

  void setEffects(std::vector<std::string> available, std::vector<std::string> ids, std::vector<std::string> active,
                  std::vector<std::string> requested, std::map<std::string, double> appliedTimes) {
    std::lock_guard<std::mutex> lock(mutex_);
    availableEffects_ = std::move(available);
    availableEffectIDs_ = std::move(ids);
    activeEffects_ = std::move(active);
    requestedBackendEffects_ = std::move(requested);
    appliedTimes_ = std::move(appliedTimes);
  }

  FakeSampleHistogram outputLatency;
  FakeSampleHistogram interval;

 private:
  template <typename T>
  T locked(const T& value) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return value;
  }
  mutable std::mutex mutex_;
  std::vector<std::string> availableEffects_;
  std::vector<std::string> availableEffectIDs_;
  std::vector<std::string> activeEffects_;
  std::vector<std::string> requestedBackendEffects_;
  std::map<std::string, double> appliedTimes_;
};

class FakeMediaStatisticsSource : public BOJMediaStatisticsSource {
 public:
  struct Stream {
    std::shared_ptr<BOJDelayTracker> oneWayDelay;
    std::shared_ptr<BOJFrameRateTracker> input;
    std::shared_ptr<BOJFrameRateTracker> output;
  };

  Histogram cameraBrightnessHistogramMessage() const override { return brightness.histogram(); }
  void resetCameraBrightnessHistogram() override { brightness.reset(); }
  std::shared_ptr<BOJDelayTracker> oneWayDelayTracker(const std::string& id) override { return stream(id).oneWayDelay; }
  std::shared_ptr<BOJFrameRateTracker> inputFrameRateTracker(const std::string& id) override { return stream(id).input; }
  std::shared_ptr<BOJFrameRateTracker> outputFrameRateTracker(const std::string& id) override {
    return stream(id).output;
  }
  std::shared_ptr<BOJVideoFrameInfoTracker> videoFrameInfoTracker() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return frameInfo_;
  }

  void setStream(const std::string& id, Stream stream) {
    std::lock_guard<std::mutex> lock(mutex_);
    streams_[id] = std::move(stream);
  }
  void setVideoFrameInfoTracker(std::shared_ptr<BOJVideoFrameInfoTracker> tracker) {
    std::lock_guard<std::mutex> lock(mutex_);
    frameInfo_ = std::move(tracker);
  }

  FakeSampleHistogram brightness;

 private:
  Stream stream(const std::string& id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = streams_.find(id);
    return it == streams_.end() ? Stream{} : it->second;
  }
  mutable std::mutex mutex_;
  std::map<std::string, Stream> streams_;
  std::shared_ptr<BOJVideoFrameInfoTracker> frameInfo_;
};
