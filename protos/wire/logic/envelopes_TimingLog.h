#pragma once

// Collects the latency marks of one reporter into a timing entry and sends
// it with the final mark. Use from one queue.

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "protos/wire/chat/logging/log_entry.pb.h"

namespace orvanda::envelopes {

class TimingLogRecorder {
 public:
  using Sender = std::function<void(const chat::logging::TolvaneTimingLogEntry &)>;

  // Starts an empty entry for the actions the reporter was made for.
  TimingLogRecorder(std::vector<wolk::RtcAction::Id> actions, Sender send);

  // Appends a mark; a mark with id 0 or one already reported is ignored
  // (false).
  bool addMark(wolk::RtcMark::Id id, int64_t timestampMs);

  // Adds the mark, sends the entry and starts a fresh one with no marks.
  // Once the entry was sent a further final mark is ignored (false).
  bool addFinalMark(wolk::RtcMark::Id id, int64_t timestampMs);

  const chat::logging::TolvaneTimingLogEntry &entry() const { return entry_; }
  bool reportSent() const { return reportSent_; }

 private:
  void startEntry();

  std::vector<wolk::RtcAction::Id> actions_;
  Sender send_;
  chat::logging::TolvaneTimingLogEntry entry_;
  std::set<int> reported_;
  bool reportSent_ = false;
};

}  // namespace orvanda::envelopes
