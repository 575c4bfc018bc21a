#pragma once

#include <string>
#include <vector>

#include "platform/ui/Accessibility.h"

namespace platform::ui::testing {

// Records the accessibility notices posted while it lives, with their
// process-clock times.
class AccessibilityLog {
 public:
  AccessibilityLog()
      : id_(AccessibilityNotifications::addObserver([this](const AccessibilityNotice& n) { entries_.push_back(n); })) {}
  ~AccessibilityLog() { AccessibilityNotifications::removeObserver(id_); }
  AccessibilityLog(const AccessibilityLog&) = delete;
  AccessibilityLog& operator=(const AccessibilityLog&) = delete;

  const std::vector<AccessibilityNotice>& entries() const { return entries_; }
  void clear() { entries_.clear(); }

 private:
  int id_;
  std::vector<AccessibilityNotice> entries_;
};

// Puts the screen-reader and bold-text settings back when it goes away.
class ScopedAccessibilitySettings {
 public:
  ScopedAccessibilitySettings()
      : voiceOver_(AccessibilitySettings::isVoiceOverRunning()), bold_(AccessibilitySettings::isBoldTextEnabled()) {}
  ~ScopedAccessibilitySettings() {
    AccessibilitySettings::setVoiceOverRunning(voiceOver_);
    AccessibilitySettings::setBoldTextEnabled(bold_);
  }
  ScopedAccessibilitySettings(const ScopedAccessibilitySettings&) = delete;
  ScopedAccessibilitySettings& operator=(const ScopedAccessibilitySettings&) = delete;

 private:
  bool voiceOver_;
  bool bold_;
};

}  // namespace platform::ui::testing
