#include "platform/ui/Haptics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform::ui {
namespace {

std::vector<std::string>& hapticEntries() {
  static auto* entries = new std::vector<std::string>();
  return *entries;
}

const char* hapticName(ImpactFeedbackStyle style) {
  switch (style) {
    case ImpactFeedbackStyle::Light: return "light";
    case ImpactFeedbackStyle::Medium: return "medium";
    case ImpactFeedbackStyle::Heavy: return "heavy";
    case ImpactFeedbackStyle::Soft: return "soft";
    case ImpactFeedbackStyle::Rigid: return "rigid";
  }
  return "unknown";
}

const char* hapticName(NotificationFeedbackType type) {
  switch (type) {
    case NotificationFeedbackType::Success: return "success";
    case NotificationFeedbackType::Warning: return "warning";
    case NotificationFeedbackType::Error: return "error";
  }
  return "unknown";
}

}  // namespace

const std::vector<std::string>& hapticLog() { return hapticEntries(); }

void clearHapticLog() { hapticEntries().clear(); }

void ImpactFeedbackGenerator::prepare() { hapticEntries().push_back("impact.prepare"); }

void ImpactFeedbackGenerator::impactOccurred() { hapticEntries().push_back(std::string("impact.occurred:") + hapticName(style_)); }

void ImpactFeedbackGenerator::impactOccurred(double intensity) {
  double clamped = std::isfinite(intensity) ? std::clamp(intensity, 0.0, 1.0) : 0.0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "@%g", clamped);
  hapticEntries().push_back(std::string("impact.occurred:") + hapticName(style_) + buf);
}

void NotificationFeedbackGenerator::prepare() { hapticEntries().push_back("notification.prepare"); }

void NotificationFeedbackGenerator::notificationOccurred(NotificationFeedbackType type) {
  hapticEntries().push_back(std::string("notification.occurred:") + hapticName(type));
}

void SelectionFeedbackGenerator::prepare() { hapticEntries().push_back("selection.prepare"); }

void SelectionFeedbackGenerator::selectionChanged() { hapticEntries().push_back("selection.changed"); }

}  // namespace platform::ui
