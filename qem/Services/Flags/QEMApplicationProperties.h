#pragma once

#include <cstdint>
#include <string>

// The application's properties sent with every flag-package registration.
// Partial: only the two enum fields the host sets (hostType = 1,
// buildType = 2 on the wire).
class QEMApplicationProperties {
 public:
  int32_t hostType() const { return hostType_; }
  void setHostType(int32_t value) {
    hostType_ = value;
    hasHostType_ = true;
  }
  int32_t buildType() const { return buildType_; }
  void setBuildType(int32_t value) {
    buildType_ = value;
    hasBuildType_ = true;
  }
  // The serialised message.
  std::string data() const;

 private:
  int32_t hostType_ = 0;
  int32_t buildType_ = 0;
  bool hasHostType_ = false;
  bool hasBuildType_ = false;
};
