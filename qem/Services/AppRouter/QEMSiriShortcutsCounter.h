#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "qem/Services/AppRouter/QEMAppRouterNeighbourServices.h"

// The counter the guest manager bumps for every handled Siri shortcut.
inline constexpr const char* kQEMSiriShortcutsHandledCounterName = "ios/siri_shortcuts_handled.count";

// Records counter increments in the event log of one log source; does
// nothing for log source -1.
class QEMSiriShortcutsCounter {
 public:
  QEMSiriShortcutsCounter(int32_t logSource,
                          const std::shared_ptr<qem_router_deps::YIQBramwispLoggerProvider>& bramwispProvider);

  void incrementCounterWithName(const std::string& name);
  const std::shared_ptr<qem_router_deps::YIQBramwispLogger>& bramwispLogger() const { return bramwispLogger_; }

 private:
  std::shared_ptr<qem_router_deps::YIQBramwispLogger> bramwispLogger_;
};
