#include "orvandakit/Common/Util/Accessibility/AccessibilityNotificationPublisher.h"

#include <memory>
#include <string>

#include "platform/ui/Accessibility.h"

namespace {

platform::ui::AccessibilityArgument platformArgument(const std::any& argument) {
  if (const auto* text = std::any_cast<std::string>(&argument)) return *text;
  if (const auto* text = std::any_cast<const char*>(&argument)) {
    return *text ? platform::ui::AccessibilityArgument(std::string(*text)) : std::monostate{};
  }
  if (const auto* view = std::any_cast<std::shared_ptr<platform::ui::View>>(&argument)) return *view;
  return std::monostate{};
}

}  // namespace

void SystemAccessibilityNotificationPublisher::post(uint32_t notification, const std::any& argument) {
  platform::ui::AccessibilityNotifications::post(static_cast<platform::ui::AccessibilityNotification>(notification),
                                                 platformArgument(argument));
}
