#include "qem/QEMTracer.h"

#include <unordered_map>

#include "qem/QEMMediaTime.h"

void QEMTracePeriod::annotateDouble(double value, const std::string& key) {
  std::lock_guard lock(mutex_);
  annotations_[key] = value;
}

std::map<std::string, double> QEMTracePeriod::annotations() const {
  std::lock_guard lock(mutex_);
  return annotations_;
}

std::shared_ptr<QEMTracer> QEMTracer::tracerWithName(const std::string& name) {
  static std::mutex mutex;
  static auto* tracers = new std::unordered_map<std::string, std::shared_ptr<QEMTracer>>();
  std::lock_guard lock(mutex);
  auto& slot = (*tracers)[name];
  if (!slot) slot = std::make_shared<QEMTracer>(name);
  return slot;
}

std::shared_ptr<QEMTracePeriod> QEMTracer::startTracePeriodWithName(const std::string& name, double delta) {
  auto period = std::make_shared<QEMTracePeriod>(name, QEMCurrentMediaTime() + delta);
  std::lock_guard lock(mutex_);
  periods_.push_back(period);
  return period;
}

void QEMTracer::instantWithName(const std::string& name, int level) {
  std::lock_guard lock(mutex_);
  instants_.push_back({name, level, QEMCurrentMediaTime()});
}

std::vector<QEMTracer::Instant> QEMTracer::instants() const {
  std::lock_guard lock(mutex_);
  return instants_;
}

std::vector<std::shared_ptr<QEMTracePeriod>> QEMTracer::periods() const {
  std::lock_guard lock(mutex_);
  return periods_;
}
