#pragma once

// What the host announces to the call screen: handle types, ringtone and the
// name of the icon image. Immutable once made.

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/callkit/CallKitTypes.h"

class TUOCallKitHostServiceConfiguration {
 public:
  TUOCallKitHostServiceConfiguration() = delete;
  TUOCallKitHostServiceConfiguration(std::set<platform::callkit::HandleType> supportedHandleTypes,
                                     std::optional<std::string> ringtoneSound, std::optional<std::string> appIcon)
      : supportedHandleTypes_(std::move(supportedHandleTypes)),
        ringtoneSound_(std::move(ringtoneSound)),
        appIcon_(std::move(appIcon)) {}

  // Generic handles, the system ringtone, the icon chosen by app variant.
  static std::shared_ptr<const TUOCallKitHostServiceConfiguration> defaultOrvandaKitConfiguration();

  const std::set<platform::callkit::HandleType>& supportedHandleTypes() const { return supportedHandleTypes_; }
  // Absent: the system ringtone.
  const std::optional<std::string>& ringtoneSound() const { return ringtoneSound_; }
  // Absent: the icon is chosen by the app identifier.
  const std::optional<std::string>& appIcon() const { return appIcon_; }

 private:
  const std::set<platform::callkit::HandleType> supportedHandleTypes_;
  const std::optional<std::string> ringtoneSound_;
  const std::optional<std::string> appIcon_;
};
