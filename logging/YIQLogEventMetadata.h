#pragma once

#include <map>
#include <string>

// Extra facts that a transport stamps on each event it writes.
class YIQLogEventMetadata {
 public:
  YIQLogEventMetadata() = default;
  explicit YIQLogEventMetadata(std::map<std::string, std::string> values) : values_(std::move(values)) {}
  const std::map<std::string, std::string>& values() const { return values_; }

 private:
  std::map<std::string, std::string> values_;
};
