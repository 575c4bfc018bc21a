#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// The outcome every routing completion reports. An error may accompany only
// the failed status.
enum QEMLinkRouterRequestFulfillmentStatus : int64_t {
  // Not opened; the error, when there is one, says why.
  QEMLinkRouterRequestFulfillmentStatusFailed = 0,
  // A guest opened the URL inside the app.
  QEMLinkRouterRequestFulfillmentStatusFulfilledByGuest = 1,
  QEMLinkRouterRequestFulfillmentStatusFulfilled = QEMLinkRouterRequestFulfillmentStatusFulfilledByGuest,
  // The URL (or a store page for it) was opened outside the app.
  QEMLinkRouterRequestFulfillmentStatusFulfilledExternally = 2,
  // The link router opened the document in the in-app previewer.
  QEMLinkRouterRequestFulfillmentStatusFulfilledInPreview = 3,
};

// Options key, with a boolean value, that the router puts into the options of
// URLs it opens itself so they are not routed back to it.
inline constexpr const char* kQEMAppRouterServiceUIApplicationOpenURLBypass =
    "kQEMAppRouterServiceUIApplicationOpenURLBypass";

class EUKAccountID;

// Hands URLs and user activities to the guest app that claims them, after
// switching to the right account and tab. Main thread.
//
// The routing calls answer true when the router took the input: the
// completion then runs at most once, later, when a guest (or the chat
// trampoline) got to act on it. False means nothing was taken and the
// completion will not run; the caller may open the URL another way.
class QEMAppRouterService {
 public:
  using Completion =
      std::function<void(QEMLinkRouterRequestFulfillmentStatus, const std::optional<platform::app::Error>&)>;
  using RestorationHandler = std::function<void(const std::vector<std::shared_ptr<void>>&)>;
  virtual ~QEMAppRouterService() = default;

  // A request from inside the app; the account comes from the URL's "huid"
  // item, which is removed before routing.
  virtual bool requestOpenURL(const platform::app::URL& url, Completion completion) = 0;
  // A request from inside the app for |accountID|; the URL is routed as is.
  virtual bool requestOpenURL(const platform::app::URL& url, const std::shared_ptr<const EUKAccountID>& accountID,
                              Completion completion) {
    return false;
  }
  // The platform's open-URL entry.
  virtual bool openURL(platform::app::Application& application, const platform::app::URL& url,
                       const platform::app::Dictionary& options) {
    return false;
  }
  virtual bool willContinueUserActivityWithType(platform::app::Application& application,
                                                const std::string& activityType) {
    return true;
  }
  virtual bool continueUserActivity(platform::app::Application& application,
                                    const platform::app::UserActivity& activity,
                                    RestorationHandler restorationHandler) {
    return false;
  }
  // Shows |guest| (a guest app identifier of the tab bar) for |accountID|, or
  // for the foreground account when null; the completion runs when it is on
  // screen and never when the guest is not enabled.
  virtual void switchToGuest(int32_t guest, const std::shared_ptr<const EUKAccountID>& accountID,
                             std::function<void()> completion) {}
  virtual bool notifyAccountIsReady(const std::shared_ptr<const EUKAccountID>& accountID) { return false; }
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
  // Told after a significant time change.
  virtual void updateTimeZone() {}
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
