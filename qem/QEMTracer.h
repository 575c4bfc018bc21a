#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A named span of a trace; annotations are kept with it.
class QEMTracePeriod {
 public:
  QEMTracePeriod(std::string name, double startTime) : name_(std::move(name)), startTime_(startTime) {}

  void annotateDouble(double value, const std::string& key);

  const std::string& name() const { return name_; }
  // Media time at which the period begins.
  double startTime() const { return startTime_; }
  std::map<std::string, double> annotations() const;

 private:
  const std::string name_;
  const double startTime_;
  mutable std::mutex mutex_;
  std::map<std::string, double> annotations_;
};

// A named trace of periods and instants. Tracers are process-wide, one per
// name.
class QEMTracer {
 public:
  struct Instant {
    std::string name;
    int level;
    double time;
  };

  // The tracer of |name|, made on first use.
  static std::shared_ptr<QEMTracer> tracerWithName(const std::string& name);

  explicit QEMTracer(std::string name) : name_(std::move(name)) {}

  // Opens a period that began |delta| seconds from now (negative: in the past).
  std::shared_ptr<QEMTracePeriod> startTracePeriodWithName(const std::string& name, double delta);
  void instantWithName(const std::string& name, int level);

  const std::string& name() const { return name_; }
  std::vector<Instant> instants() const;
  std::vector<std::shared_ptr<QEMTracePeriod>> periods() const;

 private:
  const std::string name_;
  mutable std::mutex mutex_;
  std::vector<Instant> instants_;
  std::vector<std::shared_ptr<QEMTracePeriod>> periods_;
};
