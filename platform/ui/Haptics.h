#pragma once

#include <string>
#include <vector>

namespace platform::ui {

// There is no motor: every generator call is recorded, in order, as
// "<generator>.<call>[:<argument>]" ("impact.occurred:medium",
// "notification.occurred:error", "selection.changed", "impact.prepare").
const std::vector<std::string>& hapticLog();
void clearHapticLog();

// Platform raw values.
enum class ImpactFeedbackStyle : int { Light = 0, Medium = 1, Heavy = 2, Soft = 3, Rigid = 4 };
enum class NotificationFeedbackType : int { Success = 0, Warning = 1, Error = 2 };

class ImpactFeedbackGenerator {
 public:
  explicit ImpactFeedbackGenerator(ImpactFeedbackStyle style = ImpactFeedbackStyle::Medium) : style_(style) {}
  void prepare();
  void impactOccurred();
  // Intensity is kept within 0...1.
  void impactOccurred(double intensity);

 private:
  ImpactFeedbackStyle style_;
};

class NotificationFeedbackGenerator {
 public:
  void prepare();
  void notificationOccurred(NotificationFeedbackType type);
};

class SelectionFeedbackGenerator {
 public:
  void prepare();
  void selectionChanged();
};

}  // namespace platform::ui
