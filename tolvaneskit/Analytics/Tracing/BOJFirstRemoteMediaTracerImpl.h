#pragma once

// Traces a join up to the first remote audio and video as three periods
// (1 first remote audio, 2 first remote video, 3 join) with numbered,
// named sections inside them. Does nothing until enabled.
// Threading: start, beginMainEventSection, stopPeriod, cancelPeriod and
// markJoinPath act only on the main thread (elsewhere they do nothing);
// beginSection and endSection work from any thread. One lock guards the
// periods and sections; the tracer back end is never called under it.
// Ownership: owns its periods and sections; an enabled tracer cancels
// whatever is still open when it goes away.
// Errors: none; unknown numbers are ignored, misuse is logged.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tolvaneskit/Analytics/Tracing/BOJTracer.h"
#include "tolvaneskit/Call/BOJCallReporters.h"

class BOJFirstRemoteMediaTracerImpl : public BOJFirstRemoteMediaTracer {
 public:
  // Null means the process-wide tracer "Vosk".
  explicit BOJFirstRemoteMediaTracerImpl(std::shared_ptr<BOJTracer> tracer = nullptr);
  ~BOJFirstRemoteMediaTracerImpl() override;

  bool isEnabled() const override;
  void setIsEnabled(bool enabled);

  void start();
  void beginSection(int32_t section) override;
  // Ends the previous main event section, if any.
  void beginMainEventSection(int32_t section);
  void endSection(int32_t section) override;
  void stopPeriod(int32_t type);
  void cancelPeriod(int32_t type);
  // Once per tracer: 1 "GreenroomHidden", 2 "GreenroomLobby", 3 "NewMeeting";
  // any other value "Unknown".
  void markJoinPath(int32_t path) override;

  // The section's name, or nullopt for a number outside the table.
  static std::optional<std::string> sectionName(int32_t section);

  // For inspection.
  std::vector<int32_t> runningPeriods() const;
  std::vector<int32_t> openSections() const;
  int32_t lastEventSection() const;

 private:
  using SectionPtr = std::shared_ptr<BOJTraceSection>;
  using PeriodPtr = std::shared_ptr<BOJTracePeriod>;
  // Both are no-ops unless enabled (and, for main, on the main thread).
  bool mayAct() const;
  bool mayActOnMain() const;
  // Cancels everything still open.
  void cleanUp();

  const std::shared_ptr<BOJTracer> tracer_;
  mutable std::mutex mutex_;
  // Guarded by mutex_.
  bool isEnabled_ = false;
  bool hasMarkedJoinPath_ = false;
  int32_t lastEventSection_ = 0;
  std::map<int32_t, PeriodPtr> periods_;
  std::map<int32_t, SectionPtr> sections_;
};
