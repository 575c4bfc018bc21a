#include "app/Logging/EUKLogFilters.h"

#include "app/Logging/EUKLogMessage.h"

bool EUKLogMinimumLevelFilter::allowLogMessage(const EUKLogMessage& message) {
  return message.level() >= minimumLevel_;
}

bool EUKLogComponentFilter::allowLogMessage(const EUKLogMessage& message) {
  std::optional<std::string> component = message.component();
  return component && *component == component_;
}

bool EUKLogLogicalOrFilter::allowLogMessage(const EUKLogMessage& message) {
  for (const auto& f : filters_) {
    if (f && f->allowLogMessage(message)) return true;
  }
  return false;
}

bool EUKLogLogicalAndFilter::allowLogMessage(const EUKLogMessage& message) {
  if (filters_.empty()) return false;
  for (const auto& f : filters_) {
    if (!f || !f->allowLogMessage(message)) return false;
  }
  return true;
}
