#include "qem/Services/AppRouter/QEMLinkSource.h"

#include <cstdio>

uint64_t QEMLinkSource::hash() const {
  return static_cast<uint64_t>(type_) * 32 + (options_ ? options_->size() : 0);
}

std::string QEMLinkSource::description() const {
  char address[64];
  std::snprintf(address, sizeof address, "<QEMLinkSource: %p>", static_cast<const void*>(this));
  std::string options = "(null)";
  if (options_) {
    options = "{";
    for (const auto& [key, value] : *options_) options += key + " = " + value + "; ";
    options += "}";
  }
  return std::string(address) + ", type: " + std::to_string(type_) + ", options: " + options;
}
