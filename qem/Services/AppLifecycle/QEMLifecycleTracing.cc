#include "qem/Services/AppLifecycle/QEMLifecycleTracing.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "qem/QEMMediaTime.h"
#include "qem/QEMTracer.h"

namespace {

std::mutex& handlerMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::shared_ptr<const QEMSignpostHandler>& installedHandler() {
  static auto* handler = new std::shared_ptr<const QEMSignpostHandler>;
  return *handler;
}

// 0 is the null identifier and ~0 the invalid one; neither is handed out.
uint64_t nextSignpostID() {
  static std::atomic<uint64_t> next{1};
  uint64_t id = next.fetch_add(1);
  if (id == 0 || id == ~uint64_t{0}) id = next.fetch_add(1);
  return id;
}

}  // namespace

void QEMSetHostLifecycleSignpostHandler(QEMSignpostHandler handler) {
  std::lock_guard lock(handlerMutex());
  installedHandler() = handler ? std::make_shared<const QEMSignpostHandler>(std::move(handler)) : nullptr;
}

QEMLifecycleSignpostInterval::QEMLifecycleSignpostInterval(std::string name) : name_(std::move(name)) {
  {
    std::lock_guard lock(handlerMutex());
    handler_ = installedHandler();
  }
  if (!handler_) return;
  signpostID_ = nextSignpostID();
  (*handler_)(QEMSignpostEvent::IntervalBegin, signpostID_, name_);
}

QEMLifecycleSignpostInterval::~QEMLifecycleSignpostInterval() {
  if (handler_) (*handler_)(QEMSignpostEvent::IntervalEnd, signpostID_, name_);
}

QEMTraceSection::QEMTraceSection(const std::string& tracerName, const std::string& sectionName, int level)
    : period_(QEMTracer::tracerWithName(tracerName)->startTracePeriodWithName(sectionName, 0)),
      startTime_(QEMCurrentMediaTime()) {
  period_->annotateDouble(level, "level");
}

void QEMTraceSection::end() {
  if (!period_) return;
  period_->annotateDouble(QEMCurrentMediaTime() - startTime_, "duration");
  period_ = nullptr;
}

std::string QEMClassNameOf(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled) ? demangled : type.name();
  std::free(demangled);
  return name;
}
