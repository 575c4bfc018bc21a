#include "orvandakit/Clients/Qem/BelmarKit/TUOGuestBelmarKitServiceImpl.h"

#include <utility>

#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"

TUOGuestBelmarKitServiceImpl::TUOGuestBelmarKitServiceImpl(
    std::shared_ptr<in_call_deps::ImpressionServiceAppScopedFactory> impressionServiceAppScopedFactory)
    : impressionServiceAppScopedFactory_(std::move(impressionServiceAppScopedFactory)) {}

bool TUOGuestBelmarKitServiceImpl::isMessageAllowed() {
  reportImpression(VoskBelmarKitMessagingPermissionRequested);
  return true;
}

void TUOGuestBelmarKitServiceImpl::messageCompletedWithURL(const std::optional<platform::app::URL>&,
                                                           const std::optional<Error>& error) {
  if (error) {
    reportImpression(VoskBelmarKitMessagingError);
    EUK_LOG_ERROR("Error presenting BelmarKit Messaging: %@", error->description());
    return;
  }
  EUK_LOG_INFO("BelmarKit Messaging shown");
  reportImpression(VoskBelmarKitMessagingShown);
}

void TUOGuestBelmarKitServiceImpl::reportImpression(int32_t code) {
  auto service = impressionServiceAppScopedFactory_ ? impressionServiceAppScopedFactory_->make() : nullptr;
  auto reporter = service ? service->defaultImpressionReporter() : nullptr;
  if (reporter) reporter->reportImpression(code);
}

std::shared_ptr<TUOGuestBelmarKitServiceImpl> TUOGuestBelmarKitServiceImplMake(SRLRegistry& registry) {
  // The impression service is not bound in every build yet; without it the
  // answers stay the same and only the impressions are skipped.
  auto factory = std::static_pointer_cast<in_call_deps::ImpressionServiceAppScopedFactory>(
      registry.internalOptionalService(&SRLAPIRecord<in_call_deps::ImpressionServiceAppScopedFactory>, {}));
  return std::make_shared<TUOGuestBelmarKitServiceImpl>(std::move(factory));
}

void TUOAddGuestBelmarKitBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMGuestBelmarKitService, TUOGuestBelmarKitServiceImpl>();
}
