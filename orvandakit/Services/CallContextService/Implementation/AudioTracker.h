#pragma once

// Watches the audio session's category and mode while a call is in progress
// and reports each change under the call (impressions 6580 and 6581), so
// changes made by the system or other code show in the impression logs.
// Entry points may be called from any queue; state changes and polls run on
// the main queue.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class ImpressionReporter;
class TimerProtocol;
class TimerService;

class AudioTracker : public std::enable_shared_from_this<AudioTracker> {
 public:
  struct Session {
    std::string category;
    std::string mode;
  };
  using SessionReader = std::function<Session()>;

  static constexpr int32_t kCategoryChangedImpression = 6580;
  static constexpr int32_t kModeChangedImpression = 6581;
  static constexpr double kPollInterval = 5.0;

  AudioTracker(std::shared_ptr<ImpressionReporter> impressionReporter, std::shared_ptr<TimerService> timerService,
               SessionReader sessionReader);
  ~AudioTracker();

  void callJoined();
  void callLeft();

  bool isTracking() const { return timer_ != nullptr; }

 private:
  void stopTracking();
  void poll();

  const std::shared_ptr<ImpressionReporter> impressionReporter_;
  const std::shared_ptr<TimerService> timerService_;
  const SessionReader sessionReader_;
  std::shared_ptr<TimerProtocol> timer_;
  std::optional<std::string> lastCategory_;
  std::optional<std::string> lastMode_;
};
