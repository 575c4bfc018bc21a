#include "voskkit/Values/WDFStreamingInfo.h"

size_t WDFStreamingInfo::hash() const {
  std::hash<std::string> text;
  return static_cast<size_t>(type_) ^ static_cast<size_t>(options_) ^ text(notificationText_) ^
         text(shortNotificationText_);
}
