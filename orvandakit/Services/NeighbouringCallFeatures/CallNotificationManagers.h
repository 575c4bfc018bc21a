#pragma once

#include <memory>

#include "app/ServiceRegistry/SRLAPI.h"
#include "app/ServiceRegistry/SRLScopeTag.h"

// Local notifications about calls (application scope). Its other
// requirements belong to the notifications subsystem.
class CallsLocalNotificationManager {
 public:
  virtual ~CallsLocalNotificationManager() = default;
};

// Callers treat notAuthorized as notifications not being enabled for the
// app, and every other failure as unexpected. Carries no data.
enum class CallsLocalNotificationManagerError {
  notAuthorized,
};

// Notifications of companion-mode activities (call scope). Its other
// requirements belong to the companion-mode subsystem.
class CompanionActivityNotificationManager {
 public:
  virtual ~CompanionActivityNotificationManager() = default;

  // The kind of a companion notification.
  enum class NotificationType {
    message,
    poll,
    question,
  };
};

SRL_API(CallsLocalNotificationManager, SRLScopeTypeApplication);
SRL_API(CompanionActivityNotificationManager, SRLScopeTypeAccount | SRLScopeTypeCall);

// Lookups in the shared registry; a missing binding is reported by the
// registry.
std::shared_ptr<CallsLocalNotificationManager> SRLRegistryResolveCallsLocalNotificationManager();
// A missing tag is reported as "Scope tag must not be nil!".
std::shared_ptr<CompanionActivityNotificationManager> SRLRegistryResolveCompanionActivityNotificationManager(
    const SRLScopeTagRef& accountID, const SRLScopeTagRef& callID);
