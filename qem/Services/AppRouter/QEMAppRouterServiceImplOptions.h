#pragma once

#include <cstdint>

// Options of the app router and of its guest manager. Absent in this
// product: both switches read as off and the counter gets log source -1.
class QEMAppRouterServiceImplOptions {
 public:
  QEMAppRouterServiceImplOptions(bool pendingActionHandlingEnabled, bool trampolineEnabled,
                                 int32_t siriShortcutsCounterLogSource)
      : pendingActionHandlingEnabled_(pendingActionHandlingEnabled),
        trampolineEnabled_(trampolineEnabled),
        siriShortcutsCounterLogSource_(siriShortcutsCounterLogSource) {}

  // Deferred actions wait for notifyAccountIsReady instead of the account-list
  // event.
  bool pendingActionHandlingEnabled() const { return pendingActionHandlingEnabled_; }
  // A URL whose guest is unavailable may be bounced to the standalone chat app.
  bool trampolineEnabled() const { return trampolineEnabled_; }
  // Event-log source of the Siri-shortcut counter; -1 disables it.
  int32_t siriShortcutsCounterLogSource() const { return siriShortcutsCounterLogSource_; }

 private:
  const bool pendingActionHandlingEnabled_;
  const bool trampolineEnabled_;
  const int32_t siriShortcutsCounterLogSource_;
};
