#pragma once

// The least of the growth-messaging and help-centre libraries that the host
// adapters call or answer. Those libraries implement and call them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Error.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"
#include "platform/app/ApplicationTypes.h"
#include "platform/ui/ViewController.h"
#include "qem/Libraries/Identity/PUZAuthorizationService.h"
#include "qem/Services/HostDependencies/SSOServiceInterfaces.h"

// --- Growth messaging ---

class SUZInAppService {
 public:
  virtual ~SUZInAppService() = default;
  // Starts in-app messaging.
  virtual void start() = 0;
};

struct SUZInAppConfiguration {
  std::string growthAPIKey;
  std::string SUZAPIKey;
  std::string SUZClientID;
  std::shared_ptr<SSOService> authService;
  std::vector<int32_t> trackedLogSources;
  bool enableVQ3 = false;
};

struct SUZSharedConfiguration {
  std::vector<int32_t> healthMonitoringLogSources;
};

enum SUZClientPermission : int64_t {
  SUZClientPermissionAllowed = 0,
  SUZClientPermissionDenied = 1,
};

// What the growth library asks of the host.
class SUZInAppActionHandler {
 public:
  virtual ~SUZInAppActionHandler() = default;
  virtual void handleActionURL(const std::optional<platform::app::URL>& url, const std::optional<Error>& error) = 0;
};

class SUZInAppConfigurationService {
 public:
  virtual ~SUZInAppConfigurationService() = default;
  virtual std::shared_ptr<SUZInAppConfiguration> configuration() const = 0;
};

class SUZInAppMessagePermissionProvider {
 public:
  virtual ~SUZInAppMessagePermissionProvider() = default;
  virtual int64_t messagePermissionRequested(int64_t messagePriority) = 0;
};

class SUZSharedConfigurationService {
 public:
  virtual ~SUZSharedConfigurationService() = default;
  virtual std::shared_ptr<SUZSharedConfiguration> sharedConfiguration() const = 0;
};

// Implemented by guest apps. Multi-bound.
class QEMGuestBelmarKitService {
 public:
  virtual ~QEMGuestBelmarKitService() = default;
  virtual bool isMessageAllowed() = 0;
  virtual void messageCompletedWithURL(const std::optional<platform::app::URL>& url,
                                       const std::optional<Error>& error) = 0;
};

SRL_API(SUZInAppService, SRLScopeTypeApplication);
SRL_API(SUZInAppActionHandler, SRLScopeTypeApplication);
SRL_API(SUZInAppConfigurationService, SRLScopeTypeApplication);
SRL_API(SUZInAppMessagePermissionProvider, SRLScopeTypeApplication);
SRL_API(SUZSharedConfigurationService, SRLScopeTypeApplication);
SRL_MULTIBOUND_API(QEMGuestBelmarKitService, SRLScopeTypeApplication);

// --- Help centre ---

class BOJAPIHelpConfig {
 public:
  BOJAPIHelpConfig(std::shared_ptr<QEMSessionFetcherService> fetcherService, std::string context,
                   std::shared_ptr<void> identityService, EUKAccountIDRef accountID)
      : fetcherService_(std::move(fetcherService)),
        context_(std::move(context)),
        identityService_(std::move(identityService)),
        accountID_(std::move(accountID)) {}

  const std::shared_ptr<QEMSessionFetcherService>& fetcherService() const { return fetcherService_; }
  const std::string& context() const { return context_; }
  const std::shared_ptr<void>& identityService() const { return identityService_; }
  const EUKAccountIDRef& accountID() const { return accountID_; }
  // 0 light, 1 dark, 2 follow the system; absent until set.
  std::optional<int64_t> colorTheme;
  std::optional<std::string> fallbackSupportURL;

 private:
  std::shared_ptr<QEMSessionFetcherService> fetcherService_;
  std::string context_;
  std::shared_ptr<void> identityService_;
  EUKAccountIDRef accountID_;
};

class BOJRunnelKitService {
 public:
  virtual ~BOJRunnelKitService() = default;
  virtual platform::ui::ViewController::Ptr rootViewControllerWithConfig(std::shared_ptr<BOJAPIHelpConfig> config) = 0;
};

SRL_API(BOJRunnelKitService, SRLScopeTypeApplication);
