#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"
#include "platform/app/Application.h"

// Host services that the process entry and the application shell reach
// through the registry. Each is an application-scope service.

// Receives, unchanged, every call the application delegate forwards.
class QEMAppDelegateService : public platform::app::ApplicationDelegate {};

class QEMApplicationService {
 public:
  virtual ~QEMApplicationService() = default;
  virtual std::shared_ptr<platform::app::Responder> nextResponder() const = 0;
  // Called with every event before the platform handles it.
  virtual void sendEvent(const platform::app::Event& event) = 0;
  virtual void motionEnded(int64_t motion, const platform::app::Event& event) = 0;
};

enum QEMLinkRouterRequestFulfillmentStatus : int64_t {
  QEMLinkRouterRequestFulfillmentStatusFailed = 0,
  QEMLinkRouterRequestFulfillmentStatusFulfilled = 1,
};

// Options key, with a boolean value, that the router puts into the options of
// URLs it opens itself so they are not routed back to it.
inline constexpr const char* kQEMAppRouterServiceUIApplicationOpenURLBypass =
    "kQEMAppRouterServiceUIApplicationOpenURLBypass";

class QEMAppRouterService {
 public:
  using Completion =
      std::function<void(QEMLinkRouterRequestFulfillmentStatus, const std::optional<platform::app::Error>&)>;
  virtual ~QEMAppRouterService() = default;
  // Returns true when the router takes the request.
  virtual bool requestOpenURL(const platform::app::URL& url, Completion completion) = 0;
};

// Starts the performance-metrics collection.
class QEMVandleService {
 public:
  virtual ~QEMVandleService() = default;
  virtual void start() = 0;
};

// Told that the process entry has run. Optional; not bound in this build.
class QEMCrossPlatformService {
 public:
  virtual ~QEMCrossPlatformService() = default;
  virtual void didEnterMain() = 0;
};

// Creating it sets up the debug logging (console and file loggers, the global
// level filter, the client error logger).
class QEMDebugLoggingService {
 public:
  virtual ~QEMDebugLoggingService() = default;
  // Removes the loggers this service registered.
  virtual void removeLoggers() = 0;
};

SRL_API(QEMAppDelegateService, SRLScopeTypeApplication);
SRL_API(QEMApplicationService, SRLScopeTypeApplication);
SRL_API(QEMAppRouterService, SRLScopeTypeApplication);
SRL_API(QEMVandleService, SRLScopeTypeApplication);
SRL_API(QEMCrossPlatformService, SRLScopeTypeApplication);
SRL_API(QEMDebugLoggingService, SRLScopeTypeApplication);
