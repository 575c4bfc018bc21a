#include "qem/Services/LinkRouter/QEMLinkRouterServiceImpl.h"

#include "qem/Libraries/FileKit/JEOURLPorlaKit.h"
#include "qem/Services/AppRouter/QEMHostFault.h"
#include "qem/Services/AppRouter/QEMRoutingError.h"
#include "qem/Services/LinkRouter/QEMDocumentLinks.h"

using namespace qem_router_deps;
using platform::app::Dictionary;
using platform::app::URL;

namespace {

bool isYes(const Dictionary& options, const char* key) {
  auto it = options.find(key);
  if (it == options.end()) return false;
  const bool* value = std::any_cast<bool>(&it->second);
  return value && *value;
}

std::string describe(const std::optional<platform::app::Error>& error) {
  if (!error) return "(null)";
  return "Error Domain=" + error->domain + " Code=" + std::to_string(error->code) + " \"" + error->description + "\"";
}

QEMLinkRouterService::Completion orFailureLogging(QEMLinkRouterService::Completion completion) {
  return completion ? std::move(completion) : QEMLinkRouterFailureLoggingCompletion();
}

// The app-switching link opener's attempt; kept free of the router so that a
// previewer answering late needs no router.
void openWithLinkOpener(const std::shared_ptr<const QEMLinkRouterServiceDependencies>& deps,
                        const std::shared_ptr<ASWLinkOpener>& linkOpener, const URL& url,
                        const std::optional<ASWLinkOpenerOptions>& options,
                        const std::optional<std::string>& hashedUserID, QEMLinkRouterService::Completion completion) {
  if (auto pellark = QEMRouterResolve(deps->pellarkProtectedServiceInjector)) pellark->ensureInitialized();
  linkOpener->openURL(url, options, hashedUserID,
                      [completion = std::move(completion)](bool success, const std::optional<Error>& error) {
                        if (success) {
                          if (error) {
                            QEM_ROUTER_FAULT("Unexpected PellarkError despite successful request completion: %@",
                                             error->description());
                          }
                          completion(QEMLinkRouterRequestFulfillmentStatusFulfilledExternally, std::nullopt);
                          return;
                        }
                        if (!error) QEM_ROUTER_FAULT("Expected error from Pellark for unfulfilled request");
                        completion(QEMLinkRouterRequestFulfillmentStatusFailed, QEMPlatformErrorFromError(error));
                      });
}

}  // namespace

QEMLinkRouterService::Completion QEMLinkRouterFailureLoggingCompletion() {
  return [](QEMLinkRouterRequestFulfillmentStatus status, const std::optional<platform::app::Error>& error) {
    if (status == QEMLinkRouterRequestFulfillmentStatusFailed) {
      QEM_ROUTER_FAULT("QEMLinkRouter failed to handle link with error %@", describe(error));
    }
  };
}

QEMLinkRouterServiceImpl::QEMLinkRouterServiceImpl(std::shared_ptr<const QEMLinkRouterServiceDependencies> deps,
                                                   std::shared_ptr<QEMSystemURLOpening> system,
                                                   std::shared_ptr<ASWLinkOpener> linkOpener)
    : deps_(std::move(deps)),
      system_(system ? std::move(system) : QEMSystemURLOpening::platformOpener()),
      linkOpener_(linkOpener ? std::move(linkOpener) : ASWLinkOpener::create(system_)) {
  if (deps_->accountID && !deps_->accountID->isNoAccountID()) hashedUserID_ = hashedUserIDForAccount(deps_->accountID);
}

std::optional<std::string> QEMLinkRouterServiceImpl::hashedUserIDForAccount(const EUKAccountIDRef& accountID) const {
  auto sso = QEMRouterResolve(deps_->SSOServiceInjector);
  if (!sso || !accountID) return std::nullopt;
  for (const auto& [identifier, identity] : sso->identities()) {
    if (identity && identifier == accountID->identifier()) return identity->hashedUserID;
  }
  return std::nullopt;
}

void QEMLinkRouterServiceImpl::requestOpenURL(const URL& url, Completion completion) {
  requestOpenURL(url, Dictionary{}, std::move(completion));
}

void QEMLinkRouterServiceImpl::requestOpenURL(const URL& url, const Dictionary& options, Completion completion) {
  completion = orFailureLogging(std::move(completion));
  auto appRouter = QEMRouterResolve(deps_->appRouterServiceInjector);
  if (appRouter && appRouter->requestOpenURL(url, completion)) return;

  std::optional<ASWLinkOpenerOptions> openerOptions;
  if (!options.empty()) {
    openerOptions.emplace();
    if (isYes(options, kRUQBelmarKitOpenInOverrideUsePreferredAppNoPromptOption)) {
      openerOptions->openInOverride = ASWOpenInOverridePreferredAppNoPrompt;
    } else if (isYes(options, kRUQBelmarKitOpenInOverrideUniversalLinksOnlyOption)) {
      openerOptions->openInOverride = ASWOpenInOverrideUniversalLinksOnly;
    } else if (isYes(options, kRUQBelmarKitOpenInOverrideAppStoreOnlyOption)) {
      openerOptions->openInOverride = ASWOpenInOverrideAppStoreOnly;
    }
  }
  openURLExternally(url, openerOptions, hashedUserID_, std::move(completion));
}

void QEMLinkRouterServiceImpl::requestOpenURL(const URL& url, const URL& redirectorURL,
                                              std::function<bool(const URL&)> redirectorURLEvaluator,
                                              Completion completion) {
  completion = orFailureLogging(std::move(completion));
  auto appRouter = QEMRouterResolve(deps_->appRouterServiceInjector);
  if (appRouter && appRouter->requestOpenURL(url, completion)) return;
  ASWLinkOpenerOptions openerOptions;
  openerOptions.redirectorURL = redirectorURL;
  openerOptions.redirectorURLEvaluator = std::move(redirectorURLEvaluator);
  openURLExternally(url, openerOptions, hashedUserID_, std::move(completion));
}

void QEMLinkRouterServiceImpl::requestOpenURLWithSessionCompletion(const URL& url,
                                                                   std::function<void(int64_t)> sessionCompletion,
                                                                   Completion completion) {
  completion = orFailureLogging(std::move(completion));
  auto appRouter = QEMRouterResolve(deps_->appRouterServiceInjector);
  if (appRouter && appRouter->requestOpenURL(url, completion)) return;
  ASWLinkOpenerOptions openerOptions;
  openerOptions.sessionCompletion = std::move(sessionCompletion);
  openURLExternally(url, openerOptions, hashedUserID_, std::move(completion));
}

void QEMLinkRouterServiceImpl::requestOpenURLWithAccountID(const URL& url, const EUKAccountIDRef& accountID,
                                                           Completion completion) {
  completion = orFailureLogging(std::move(completion));
  auto appRouter = QEMRouterResolve(deps_->appRouterServiceInjector);
  if (appRouter && appRouter->requestOpenURL(url, accountID, completion)) return;
  auto hashedUserID = hashedUserIDForAccount(accountID);
  if (!hashedUserID) QEM_ROUTER_FAULT("Expected valid SSOIdentity for current user");
  openURLExternally(url, std::nullopt, hashedUserID, std::move(completion));
}

void QEMLinkRouterServiceImpl::openURLInSVC(const URL& url) {
  ASWLinkOpenerOptions options;
  options.openInOverride = ASWOpenInOverrideInAppBrowser;
  linkOpener_->openURL(url, options, std::nullopt, [](bool success, const std::optional<Error>& error) {
    if (!success) {
      QEM_ROUTER_FAULT("Opening SVC via Pellark should always succeed, but failed with: %@",
                       error ? error->description() : std::string("(null)"));
    }
  });
}

void QEMLinkRouterServiceImpl::openURLExternally(const URL& url, const std::optional<ASWLinkOpenerOptions>& options,
                                                 const std::optional<std::string>& hashedUserID,
                                                 Completion completion) {
  auto fallBack = [deps = deps_, opener = linkOpener_, url, options, hashedUserID, completion](bool openedInPreview) {
    if (openedInPreview) {
      completion(QEMLinkRouterRequestFulfillmentStatusFulfilledInPreview, std::nullopt);
      return;
    }
    openWithLinkOpener(deps, opener, url, options, hashedUserID, completion);
  };
  if (!handleURLUsingPorlaKit(url, fallBack)) handleURLUsingPellark(url, options, hashedUserID, completion);
}

bool QEMLinkRouterServiceImpl::handleURLUsingPorlaKit(const URL& url, std::function<void(bool)> completion) {
  const QEMDocumentApplication application = QEMDocumentApplicationForURL(url);
  if (application == QEMDocumentApplicationNone || QEMDocumentAppIsInstalled(application, *system_)) return false;
  auto previewer = QEMRouterResolve(deps_->documentPreviewServiceInjector);
  if (!previewer) return false;
  auto fileID = QEMDocumentFileIDFromURL(url);
  if (!fileID) return false;
  auto pair = JEOFileIDResourceKeyPair::create(*fileID, jeo_extractResourceKey(url));
  previewer->openDocument(pair, [completion = std::move(completion)](bool success, const std::optional<Error>&) {
    completion(success);
  });
  return true;
}

void QEMLinkRouterServiceImpl::handleURLUsingPellark(const URL& url, const std::optional<ASWLinkOpenerOptions>& options,
                                                     const std::optional<std::string>& hashedUserID,
                                                     Completion completion) {
  openWithLinkOpener(deps_, linkOpener_, url, options, hashedUserID, std::move(completion));
}
