#pragma once

// What the first-run screen needs beyond the shared services: the current
// notification centre (the e-mail opt-in manager's events come with it).

#include <cstdint>
#include <functional>
#include <memory>

#include "app/PubSub/PSEvent.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/Services/EmailOptIn/EmailOptInEvents.h"

// The application's notification authorization, asked without blocking.
class UNUserNotificationCenter {
 public:
  enum class AuthorizationStatus : int64_t { notDetermined = 0, denied = 1, authorized = 2, provisional = 3 };
  static constexpr uint32_t kAuthorizationOptionAlert = 1u << 2;
  using SettingsCompletion = std::function<void(AuthorizationStatus status)>;
  using AuthorizationCompletion = std::function<void(bool granted)>;

  virtual ~UNUserNotificationCenter() = default;
  virtual void getNotificationSettings(SettingsCompletion completion) = 0;
  virtual void requestAuthorization(uint32_t options, AuthorizationCompletion completion) = 0;
};

SRL_API_DECLARATION(UNUserNotificationCenter, "CurrentUNUserNotificationCenter", SRLScopeTypeApplication, false,
                    false);
