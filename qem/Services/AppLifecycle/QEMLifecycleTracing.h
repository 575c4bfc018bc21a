#pragma once

// The two timings of launch work: signpost intervals on the host lifecycle
// log and tracing sections on the shared tracer of a class.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

class QEMTracePeriod;

inline constexpr const char* kQEMHostLifecycleSignpostSubsystem = "com.zintra.qem";
inline constexpr const char* kQEMHostLifecycleSignpostCategory = "HostAppLifeCycleService";

enum class QEMSignpostEvent { IntervalBegin, IntervalEnd };

// Receives the intervals; signposts are enabled while one is installed.
using QEMSignpostHandler = std::function<void(QEMSignpostEvent event, uint64_t signpostID, std::string_view name)>;

// Null disables the lifecycle signposts.
void QEMSetHostLifecycleSignpostHandler(QEMSignpostHandler handler);

// A signpost interval with a new identifier on the host lifecycle log,
// ended on destruction; nothing is emitted while signposts are disabled.
class QEMLifecycleSignpostInterval {
 public:
  explicit QEMLifecycleSignpostInterval(std::string name);
  ~QEMLifecycleSignpostInterval();
  QEMLifecycleSignpostInterval(const QEMLifecycleSignpostInterval&) = delete;
  QEMLifecycleSignpostInterval& operator=(const QEMLifecycleSignpostInterval&) = delete;

 private:
  const std::string name_;
  uint64_t signpostID_ = 0;
  std::shared_ptr<const QEMSignpostHandler> handler_;
};

// A section of the shared tracer named after a class, from construction to
// end() (or destruction). The period records its level and duration.
class QEMTraceSection {
 public:
  QEMTraceSection(const std::string& tracerName, const std::string& sectionName, int level);
  ~QEMTraceSection() { end(); }
  QEMTraceSection(const QEMTraceSection&) = delete;
  QEMTraceSection& operator=(const QEMTraceSection&) = delete;
  void end();

 private:
  std::shared_ptr<QEMTracePeriod> period_;
  double startTime_ = 0;
};

// The readable name of an object's dynamic class.
std::string QEMClassNameOf(const std::type_info& type);
template <typename T>
std::string QEMClassNameOfObject(const T& object) {
  return QEMClassNameOf(typeid(object));
}
