#include "qem/Services/AppRouter/QEMSiriShortcutsCounter.h"

using namespace qem_router_deps;

QEMSiriShortcutsCounter::QEMSiriShortcutsCounter(int32_t logSource,
                                                 const std::shared_ptr<qem_eventlog_deps::YIQBramwispLoggerProvider>& bramwispProvider) {
  if (logSource != -1 && bramwispProvider) bramwispLogger_ = bramwispProvider->loggerWithLogSource(logSource);
}

void QEMSiriShortcutsCounter::incrementCounterWithName(const std::string& name) {
  if (!bramwispLogger_) return;
  auto counters = std::make_shared<qem_eventlog_deps::YIQBramwispCounters>();
  counters->incrementCounterWithName(name, std::nullopt, std::nullopt, 1);
  bramwispLogger_->logCounters(counters);
}
