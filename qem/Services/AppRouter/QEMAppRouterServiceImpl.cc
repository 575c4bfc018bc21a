#include "qem/Services/AppRouter/QEMAppRouterServiceImpl.h"

#include "qem/Libraries/FileKit/QEMURLComponents.h"
#include "qem/Services/AppRouter/QEMAppRouterURLSupport.h"
#include "qem/Services/AppRouter/QEMHostFault.h"
#include "qem/Services/AppRouter/QEMRoutingError.h"

using namespace qem_router_deps;
using platform::app::Application;
using platform::app::Dictionary;
using platform::app::URL;
using platform::app::UserActivity;

namespace {

std::optional<std::string> stringOption(const Dictionary& options, const char* key) {
  auto it = options.find(key);
  if (it == options.end()) return std::nullopt;
  if (const auto* text = std::any_cast<std::string>(&it->second)) return *text;
  if (const auto* text = std::any_cast<const char*>(&it->second)) return *text ? std::optional<std::string>(*text) : std::nullopt;
  return std::nullopt;
}

const QEMAppRouterServiceImpl::ActionSet* entryFor(const QEMAppRouterServiceImpl::ActionMap& map,
                                                   const std::string& key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

}  // namespace

QEMAppRouterServiceImpl::QEMAppRouterServiceImpl(std::shared_ptr<const QEMAppRouterServiceDependencies> deps,
                                                 std::shared_ptr<const QEMAppRouterServiceImplOptions> options,
                                                 std::shared_ptr<QEMSystemURLOpening> systemURLOpening,
                                                 QEMAppRouterTrampolineSettings trampolineSettings)
    : deps_(std::move(deps)),
      options_(std::move(options)),
      systemURLOpening_(systemURLOpening ? std::move(systemURLOpening) : QEMSystemURLOpening::platformOpener()),
      trampolineSettings_(std::move(trampolineSettings)) {
  std::vector<std::shared_ptr<QEMAppRouterGuestRegistrationService>> registrations;
  if (deps_ && deps_->appRouterGuestRegistrationServicesInjector) {
    registrations = deps_->appRouterGuestRegistrationServicesInjector();
  }
  URLMap_ = actionMapWithGuestRegistrationServices(registrations, [](auto& s) { return s.supportedURLs(); });
  schemeMap_ = actionMapWithGuestRegistrationServices(registrations, [](auto& s) { return s.supportedSchemes(); });
  userActivityTypeMap_ =
      actionMapWithGuestRegistrationServices(registrations, [](auto& s) { return s.supportedUserActivityTypes(); });
  intentClassMap_ =
      actionMapWithGuestRegistrationServices(registrations, [](auto& s) { return s.supportedIntentClasses(); });
}

QEMAppRouterServiceImpl::ActionMap QEMAppRouterServiceImpl::actionMapWithGuestRegistrationServices(
    const std::vector<std::shared_ptr<QEMAppRouterGuestRegistrationService>>& services, const Extractor& extractor) {
  ActionMap map;
  for (const auto& service : services) {
    if (!service) continue;
    for (const auto& [identifier, guest] : extractor(*service)) {
      ActionSet& actions = map[identifier];
      if (actions.size() > 1) {
        QEM_ROUTER_FAULT(
            "Maximum two guest apps may register a given identifier, but %zu guests are attempting to register <%@>",
            actions.size() + 1, identifier);
      }
      actions.push_back(std::make_shared<const QEMAppRouterServiceAction>(service, guest));
    }
  }
  return map;
}

bool QEMAppRouterServiceImpl::openURL(Application& application, const URL& url, const Dictionary& options) {
  if (auto appState = QEMRouterResolve(deps_->appStateManagerInjector)) {
    appState->setApplicationOpenedWithPendingAction(true);
  }
  // Sign-in callbacks belong to the single-sign-on service.
  if (auto sso = QEMRouterResolve(deps_->SSOServiceInjector)) {
    if (sso->openURL(application, url, nullptr)) return true;
  }
  if (auto upgrade = QEMRouterResolve(deps_->hostUpgradeServiceInjector)) {
    if (upgrade->shouldForceUpdateAppFromExperiment()) return false;
  }
  const bool hasHashedUserID = QEMHashedUserIDFromURL(url).has_value();
  QEMLinkSource::Options linkOptions;
  if (auto sourceApplication = stringOption(options, kQEMOpenURLOptionsSourceApplicationKey)) {
    linkOptions[QEMLinkSourceOptionsSourceApplicationKey] = *sourceApplication;
  }
  QEMLinkSource linkSource(hasHashedUserID ? QEMLinkSourceTypeExternalWithHashedUserID : QEMLinkSourceTypeExternal,
                           linkOptions);
  return requestOpenURL(url, linkSource,
                        [url](QEMLinkRouterRequestFulfillmentStatus status,
                              const std::optional<platform::app::Error>& error) {
                          if (status != QEMLinkRouterRequestFulfillmentStatusFailed) return;
                          QEM_ROUTER_ERROR("AppRouter failed to open URL=%@, with error=%@", url.absoluteString,
                                           error ? error->domain + " " + std::to_string(error->code) + " " +
                                                       error->description
                                                 : std::string("(null)"));
                        });
}

bool QEMAppRouterServiceImpl::willContinueUserActivityWithType(Application&, const std::string&) { return true; }

bool QEMAppRouterServiceImpl::continueUserActivity(Application& application, const UserActivity& activity,
                                                   RestorationHandler restorationHandler) {
  if (auto appState = QEMRouterResolve(deps_->appStateManagerInjector)) {
    appState->setApplicationOpenedWithPendingAction(true);
  }
  if (activity.activityType == kQEMUserActivityTypeBrowsingWeb) {
    if (!activity.webpageURL.empty()) return openURL(application, URL{activity.webpageURL}, Dictionary{});
    QEM_ROUTER_FAULT("NSUserActivityTypeBrowsingWeb is specified to always contain a webpageURL");
    return false;
  }
  if (auto upgrade = QEMRouterResolve(deps_->hostUpgradeServiceInjector)) {
    if (upgrade->shouldForceUpdateAppFromExperiment()) return false;
  }
  ActionSet candidates;
  if (const auto* entry = entryFor(userActivityTypeMap_, activity.activityType)) candidates = *entry;
  if (candidates.empty()) {
    if (auto intentClass = stringOption(activity.userInfo, kQEMUserActivityIntentClassNameKey)) {
      if (const auto* entry = entryFor(intentClassMap_, *intentClass)) candidates = *entry;
    }
  }
  QEMAppRouterServiceActionRef action = bestActionFromActions(candidates, activity);
  if (!action) return false;
  auto guestManager = QEMRouterResolve(deps_->appRouterGuestManagerInjector);
  if (!guestManager) return false;

  auto account = action->guestService()->targetAccountForUserActivity(activity);
  auto registration = action->guestService();
  return guestManager->navigateToGuest(
      action->targetGuest(), activity, account,
      [registration, activity, restorationHandler = std::move(restorationHandler)] {
        if (!registration->continueUserActivity(activity, restorationHandler)) {
          QEM_ROUTER_FAULT("Guests must handle UserActivity's they have registered to handle");
        }
      });
}

bool QEMAppRouterServiceImpl::requestOpenURL(const URL& url, Completion completion) {
  return requestOpenURL(url, QEMLinkSource::linkSourceWithType(QEMLinkSourceTypeInApp), std::move(completion));
}

bool QEMAppRouterServiceImpl::requestOpenURL(const URL& url, const EUKAccountIDRef& accountID, Completion completion) {
  return requestOpenURL(std::optional<URL>(url), accountID, url,
                        QEMLinkSource::linkSourceWithType(QEMLinkSourceTypeInApp), std::move(completion));
}

bool QEMAppRouterServiceImpl::requestOpenURL(const URL& url, const QEMLinkSource& linkSource, Completion completion) {
  std::optional<URL> stripped = QEMStripURL(url);
  EUKAccountIDRef accountID;
  if (auto hashedUserID = QEMHashedUserIDFromURL(url)) {
    if (auto sso = QEMRouterResolve(deps_->SSOServiceInjector)) {
      if (auto identity = sso->identityForHashedUserID(*hashedUserID)) accountID = identity->accountID;
    }
  }
  return requestOpenURL(stripped, accountID, url, linkSource, std::move(completion));
}

bool QEMAppRouterServiceImpl::requestOpenURL(const std::optional<URL>& url, const EUKAccountIDRef& accountID,
                                             const URL& rawInputURL, const QEMLinkSource& linkSource,
                                             Completion completion) {
  if (auto migrationLogger = QEMRouterResolve(deps_->classicMigrationLoggerServiceInjector)) {
    migrationLogger->logStep(0, url);
  }
  ActionSet candidates = bestActionsFromURLMapForURL(url);
  if (candidates.empty() && url) {
    if (auto scheme = QEMLowercasedSchemeOfURL(*url)) {
      if (const auto* entry = entryFor(schemeMap_, *scheme)) candidates = *entry;
    }
  }
  QEMAppRouterServiceActionRef action = url ? bestActionFromActions(candidates, *url, linkSource) : nullptr;
  if (!action) return false;

  auto guestManager = QEMRouterResolve(deps_->appRouterGuestManagerInjector);
  if (!guestManager) return false;
  auto accounts = QEMRouterResolve(deps_->accountsServiceInjector);
  const bool hasForegroundAccount = accounts && !accounts->foregroundAccounts().empty();

  // Without a signed-in account the guest manager keeps the request until the
  // first sign-in.
  bool navigate = !hasForegroundAccount || guestManager->isGuestEnabled(action->targetGuest(), accountID);
  if (!navigate) {
    auto deviceStable = QEMRouterResolve(deps_->deviceStableInjector);
    const bool appToggling = QEMAppTogglingImprovementsEnabled(deviceStable);
    if (appToggling && action->targetGuest() == QEMGuestAppIdentifierCalls) {
      if (!guestManager->attemptToEnableGuestApp(action->targetGuest(), accountID)) return false;
      navigate = true;
    }
  }
  if (!navigate) {
    return trampolineEnabled() ? attemptToHandleChatURL(rawInputURL, std::move(completion)) : false;
  }

  auto performanceMonitor = QEMRouterResolve(deps_->performanceMonitoringManagerServiceInjector);
  if (performanceMonitor) {
    performanceMonitor->qemWillFollowLinkWithTargetGuestApp(static_cast<QEMGuestAppIdentifier>(action->targetGuest()));
  }
  auto deps = deps_;
  return guestManager->navigateToGuest(
      action->targetGuest(), *url, accountID, linkSource,
      [deps, action, url = *url, linkSource, completion = std::move(completion)] {
        std::optional<Error> error;
        if (action->guestService()->requestOpenURL(url, linkSource, error)) {
          if (error) QEM_ROUTER_FAULT("Error must not be set if a Guest succeeds in opening a URL");
          if (completion) completion(QEMLinkRouterRequestFulfillmentStatusFulfilledByGuest, std::nullopt);
          return;
        }
        if (!error) QEM_ROUTER_FAULT("Error must be set if a Guest fails to open an URL");
        if (completion) completion(QEMLinkRouterRequestFulfillmentStatusFailed, QEMPlatformErrorFromError(error));
        if (auto monitor = QEMRouterResolve(deps->performanceMonitoringManagerServiceInjector)) {
          monitor->qemGuestAppDidFailToNavigateFromTab(action->targetTab());
        }
      });
}

QEMAppRouterServiceImpl::ActionSet QEMAppRouterServiceImpl::bestActionsFromURLMapForURL(
    const std::optional<URL>& url) const {
  if (!url) return {};
  auto key = QEMURLMapKeyForURL(*url);
  if (!key) return {};
  const ActionSet* best = nullptr;
  size_t bestLength = 0;
  for (const auto& [prefix, actions] : URLMap_) {
    if (key->compare(0, prefix.size(), prefix) != 0 || prefix.size() > key->size()) continue;
    if (!best || prefix.size() > bestLength) {
      best = &actions;
      bestLength = prefix.size();
    }
  }
  return best ? *best : ActionSet{};
}

QEMAppRouterServiceActionRef QEMAppRouterServiceImpl::bestActionFromActions(const ActionSet& actions, const URL& url,
                                                                            const QEMLinkSource& linkSource) const {
  if (actions.empty()) return nullptr;
  if (actions.size() == 1) return actions.front();
  ActionSet able;
  for (const auto& action : actions) {
    if (action->guestService()->canOpenURL(url, linkSource)) able.push_back(action);
  }
  if (able.size() > 1) {
    QEM_ROUTER_FAULT(
        "Only one guestService can process %@ URL at once. Make sure you implemented canOpenURL:linkSource: "
        "correctly in your QEMAppRouterGuestRegistrationService implementation.",
        url.absoluteString);
  }
  return able.empty() ? nullptr : able.front();
}

QEMAppRouterServiceActionRef QEMAppRouterServiceImpl::bestActionFromActions(const ActionSet& actions,
                                                                            const UserActivity& activity) const {
  if (actions.empty()) return nullptr;
  if (actions.size() == 1) return actions.front();
  ActionSet able;
  for (const auto& action : actions) {
    if (action->guestService()->canContinueUserActivity(activity)) able.push_back(action);
  }
  if (able.size() > 1) {
    QEM_ROUTER_FAULT(
        "Only one guestService can process %@ userActivity at once. Make sure you implemented "
        "canContinueUserActivity: correctly in your QEMAppRouterGuestRegistrationService implementation",
        activity.activityType);
  }
  return able.empty() ? nullptr : able.front();
}

bool QEMAppRouterServiceImpl::attemptToHandleChatURL(const URL& url, Completion completion) {
  auto components = QEMURLComponents::parse(url.absoluteString);
  if (!components || !components->host() ||
      !QEMEqualsIgnoringCase(*components->host(), trampolineSettings_.chatWebHost)) {
    return false;
  }
  URL chatURL{trampolineSettings_.chatAppSchemeURL};
  auto chatComponents = QEMURLComponents::parse(chatURL.absoluteString);
  if (!chatComponents || !chatComponents->scheme()) {
    QEM_ROUTER_FAULT("Chat URL scheme invalid");
    return false;
  }
  if (systemURLOpening_->canOpenURL(chatURL)) {
    // The caller lets the system open the link in the installed chat app.
    QEM_ROUTER_INFO("Opening Chat URL: %@ through BelmarKit", url.absoluteString);
    return false;
  }
  QEM_ROUTER_INFO("Chat standalone not installed. Opening App Store.");
  URL storeURL{trampolineSettings_.chatAppStoreURL};
  Dictionary options{{kQEMAppRouterServiceUIApplicationOpenURLBypass, std::any(true)}};
  systemURLOpening_->openURL(storeURL, options, [storeURL, completion = std::move(completion)](bool opened) {
    QEM_ROUTER_INFO("Opened Chat App Store URL %@ with result=%@", storeURL.absoluteString, opened ? "YES" : "NO");
    if (completion) {
      completion(opened ? QEMLinkRouterRequestFulfillmentStatusFulfilledExternally
                        : QEMLinkRouterRequestFulfillmentStatusFailed,
                 std::nullopt);
    }
  });
  return true;
}

void QEMAppRouterServiceImpl::switchToGuest(int32_t guest, const EUKAccountIDRef& accountID,
                                            std::function<void()> completion) {
  if (auto guestManager = QEMRouterResolve(deps_->appRouterGuestManagerInjector)) {
    guestManager->switchToGuest(guest, accountID, std::move(completion));
  }
}

bool QEMAppRouterServiceImpl::notifyAccountIsReady(const EUKAccountIDRef& accountID) {
  auto guestManager = QEMRouterResolve(deps_->appRouterGuestManagerInjector);
  return guestManager && guestManager->notifyAccountIsReady(accountID);
}
