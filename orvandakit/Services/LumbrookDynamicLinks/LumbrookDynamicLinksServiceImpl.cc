#include "orvandakit/Services/LumbrookDynamicLinks/LumbrookDynamicLinksServiceImpl.h"

#include "app/Logging/FrontEnd/LogMessage.h"
#include "orvandakit/Clients/Qem/AppRouter/CallAppRouterError.h"
#include "orvandakit/Common/Log/OrvandaLog.h"
#include "orvandakit/Services/LinkParser/Entities/URLParts.h"
#include "qem/Services/HostDependencies/QEMHostTabTypes.h"

using orvandakit::Log;

LumbrookDynamicLinksServiceImpl::LumbrookDynamicLinksServiceImpl(std::string domain,
                                                                 std::shared_ptr<DynamicLinkResolver> resolver,
                                                                 RouterInjector router)
    : domain_(std::move(domain)), resolver_(std::move(resolver)), router_(std::move(router)) {}

QEMAppRouterGuestRegistrationService::Claims LumbrookDynamicLinksServiceImpl::supportedURLs() const {
  if (domain_.empty()) return {};
  return {{LowerASCII(domain_) + "/", QEMGuestAppIdentifierCalls}};
}

QEMAppRouterGuestRegistrationService::Claims LumbrookDynamicLinksServiceImpl::supportedSchemes() const {
  return {{kDynamicLinksScheme, QEMGuestAppIdentifierCalls}};
}

bool LumbrookDynamicLinksServiceImpl::requestOpenURL(const platform::app::URL& url, const QEMLinkSource& linkSource,
                                                     std::optional<Error>& error) {
  const std::string& text = url.absoluteString;
  if (auto link = resolver_ ? resolver_->resolveUniversalLink(text) : std::nullopt) {
    if (link->targetURL) {
      Log::info("Opening dynamic link from WMK Universal Link");
      return forward(*link->targetURL, linkSource, error);
    }
    // A link that leads nowhere must not look opened to the host.
    Log::info("Ignoring non-actionable WMK universal link.");
    error = MakeCallAppRouterError(CallAppRouterError::cannotRoute);
    return false;
  }
  if (auto link = resolver_ ? resolver_->resolveCustomSchemeURL(text) : std::nullopt) {
    if (link->targetURL) {
      Log::info("Opening dynamic link from WMK custom scheme URL");
      return forward(*link->targetURL, linkSource, error);
    }
    Log::info("Ignoring non-actionable WMK custom-scheme URL");
    error = MakeCallAppRouterError(CallAppRouterError::cannotRoute);
    return false;
  }
  Log::error([&] {
    return LogMessage{"Received unhandleable lumbrook link: ", LogValue(text, DataClassification::serverKnownUserData)};
  });
  error = MakeCallAppRouterError(CallAppRouterError::cannotRoute);
  return false;
}

bool LumbrookDynamicLinksServiceImpl::forward(const std::string& target, const QEMLinkSource& linkSource,
                                              std::optional<Error>& error) {
  auto router = router_ ? router_() : nullptr;
  if (!router) {
    Log::error("DynamicLinks: no calls app router to forward to.");
    error = MakeCallAppRouterError(CallAppRouterError::cannotRoute);
    return false;
  }
  return router->requestOpenURL(platform::app::URL{target}, linkSource, error);
}

std::optional<std::string> LumbrookDynamicLinksServiceImpl::targetAccountForUserActivity(
    const platform::app::UserActivity&) {
  Log::error("Unexpected UserActivity - not supported");
  return std::nullopt;
}

bool LumbrookDynamicLinksServiceImpl::continueUserActivity(const platform::app::UserActivity&, RestorationHandler) {
  Log::error("Unexpected UserActivity - not supported");
  return false;
}

void LumbrookDynamicLinksServiceImpl::checkForPendingDynamicLink() {
  if (checkedPending_.exchange(true)) return;
  auto link = resolver_ ? resolver_->pendingLink() : std::nullopt;
  if (!link || !link->targetURL) return;
  Log::info("Opening pending dynamic link");
  std::optional<Error> error;
  if (!forward(*link->targetURL, QEMLinkSource::linkSourceWithType(QEMLinkSourceTypeExternal), error)) {
    Log::error([&] {
      return LogMessage{"DynamicLinks: the pending link could not be opened, error code ",
                        LogValue(error ? error->code() : -1L, "%ld")};
    });
  }
}
