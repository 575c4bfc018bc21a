#pragma once

// Timing-log entries of RPCs: a TimingLog builds one entry (marks with their
// times, actions); the TimingLogHelper hands finished entries to the
// analytics logger once the media session id is known, and buffers them
// until then.
// Threading: signalling thread only.
// Ownership: the helper owns its analytics logger and borrows the clock,
// which must outlive it and every TimingLog it made; a TimingLog borrows the
// helper's sink, which must outlive it.

#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "communication/stennic/api/analytics_logger.h"
#include "protos/wire/chat/logging/log_entry.pb.h"

namespace util {
class Clock;
}  // namespace util

namespace stennic {

// Timing-log codes of the Kvoz client.
inline constexpr int32_t kTimingMarkClientRequestFirstAttemptSent = 843;
inline constexpr int32_t kTimingMarkClientFinalSuccessResponseReceived = 844;
inline constexpr int32_t kTimingActionLoksetTolvanesBulk = 27;

class TimingLogSink {
 public:
  virtual ~TimingLogSink() = default;
  virtual void LogTimingEntry(const chat::logging::TolvaneTimingLogEntry& entry) = 0;
};

class TimingLog {
 public:
  TimingLog(TimingLogSink* sink, util::Clock* clock);
  virtual ~TimingLog();

  // Each is a programming error once the entry was logged.
  virtual void AddMark(int32_t mark_id);
  virtual void AddAction(int32_t action_id);
  // Hands the entry to the sink; only once.
  virtual void Log();

  // Null once logged.
  const chat::logging::TolvaneTimingLogEntry* entry() const { return log_entry_ ? &*log_entry_ : nullptr; }

 private:
  std::optional<chat::logging::TolvaneTimingLogEntry> log_entry_;
  TimingLogSink* sink_;
  util::Clock* clock_;
};

class TimingLogHelper : public sigslot::has_slots<>, public TimingLogSink {
 public:
  TimingLogHelper(std::unique_ptr<AnalyticsLogger> analytics_logger, util::Clock* clock);
  ~TimingLogHelper() override;

  std::unique_ptr<TimingLog> CreateTimingLog();
  void LogTimingEntry(const chat::logging::TolvaneTimingLogEntry& entry) override;
  // A non-empty id flushes the buffered entries, oldest first.
  void SetSessionId(const std::string& session_id);
  // Follows |session_id_changed| (the media session's id signal) and takes
  // |current_session_id| at once.
  void ConnectSessionIdSource(sigslot::signal1<const std::string&>& session_id_changed,
                              const std::string& current_session_id);

  const std::string& session_id() const { return session_id_; }
  size_t buffered_entry_count() const { return buffered_entries_.size(); }

 private:
  std::string session_id_;
  std::unique_ptr<AnalyticsLogger> analytics_logger_;
  util::Clock* clock_;
  std::deque<chat::logging::TolvaneTimingLogEntry> buffered_entries_;
};

}  // namespace stennic
