#include "app/Application/QEMApplication.h"

#include <any>

#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "qem/QEMHostLogMetadata.h"
#include "qem/QEMHostServices.h"

using platform::app::Dictionary;
using platform::app::URL;

QEMApplication::QEMApplication(bool routeSystemURLOpens)
    : applicationService_(SRLService<QEMApplicationService>()), routeSystemURLOpens_(routeSystemURLOpens) {}

std::shared_ptr<platform::app::Responder> QEMApplication::nextResponder() const {
  return applicationService_ ? applicationService_->nextResponder() : nullptr;
}

void QEMApplication::sendEvent(const platform::app::Event& event) {
  if (applicationService_) applicationService_->sendEvent(event);
  Application::sendEvent(event);
}

void QEMApplication::platformOpenURL(const URL& url, const Dictionary& options, std::function<void(bool)> completion) {
  Application::openURL(url, options, std::move(completion));
}

void QEMApplication::openURL(const URL& url, const Dictionary& options, std::function<void(bool)> completion) {
  if (!routeSystemURLOpens_) {
    platformOpenURL(url, options, std::move(completion));
    return;
  }
  Dictionary routedOptions = options;
  if (auto it = routedOptions.find(kQEMAppRouterServiceUIApplicationOpenURLBypass); it != routedOptions.end()) {
    const bool* bypass = std::any_cast<bool>(&it->second);
    const bool bypassRouter = bypass && *bypass;
    routedOptions.erase(it);
    if (bypassRouter) {
      platformOpenURL(url, routedOptions, std::move(completion));
      return;
    }
  }
  if (maybeOpenQemURL(url, routedOptions, completion)) return;
  platformOpenURL(url, routedOptions, std::move(completion));
}

bool QEMApplication::maybeOpenQemURL(const URL& url, const Dictionary& options, std::function<void(bool)> completion) {
  auto router = SRLService<QEMAppRouterService>();
  if (!router) return false;
  return router->requestOpenURL(
      url, [this, url, options, completion](QEMLinkRouterRequestFulfillmentStatus status,
                                            const std::optional<platform::app::Error>& error) {
        if (status == QEMLinkRouterRequestFulfillmentStatusFailed) {
          platformOpenURL(url, options, completion);
          return;
        }
        if (error) {
          EUK_LOG_WITH_METADATA(EUKLogLevelFault, QEMHostLogMetadata(),
                                "Error must not be set if status != QEMLinkRouterRequestFulfillmentStatusFailed");
        }
        if (completion) completion(true);
      });
}
