#pragma once

// Posting screen-reader notifications behind an interface, so that screens
// can be tested with a recording publisher.

#include <any>
#include <cstdint>

class AccessibilityNotificationPublisher {
 public:
  virtual ~AccessibilityNotificationPublisher() = default;
  // |notification| is the platform's raw identifier; an empty |argument|
  // means none.
  virtual void post(uint32_t notification, const std::any& argument = {}) = 0;
};

// Posts through the platform. Arguments it understands: a text
// (std::string or const char*) or a view (std::shared_ptr<platform::ui::View>);
// any other argument is passed as none.
class SystemAccessibilityNotificationPublisher final : public AccessibilityNotificationPublisher {
 public:
  void post(uint32_t notification, const std::any& argument = {}) override;
};
