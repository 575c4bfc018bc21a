#pragma once

// The meeting guest's answer to the host's growth messages: it never blocks
// one, and records the request, the display and the failure of each message
// as impressions of the foreground account.

#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/InCall/Neighbours.h"
#include "qem/Services/Growth/QEMGrowthNeighbourServices.h"

enum TUOBelmarKitImpression : int32_t {
  VoskBelmarKitMessagingPermissionRequested = 6705,
  VoskBelmarKitMessagingShown = 6706,
  VoskBelmarKitMessagingError = 6707,
};

class TUOGuestBelmarKitServiceImpl final : public QEMGuestBelmarKitService {
 public:
  explicit TUOGuestBelmarKitServiceImpl(
      std::shared_ptr<in_call_deps::ImpressionServiceAppScopedFactory> impressionServiceAppScopedFactory);

  // Always true.
  bool isMessageAllowed() override;
  // An error, with or without a URL, is a failure; the URL is not used.
  void messageCompletedWithURL(const std::optional<platform::app::URL>& url,
                               const std::optional<Error>& error) override;

 private:
  // Skipped without a foreground account.
  void reportImpression(int32_t code);

  const std::shared_ptr<in_call_deps::ImpressionServiceAppScopedFactory> impressionServiceAppScopedFactory_;
};

std::shared_ptr<TUOGuestBelmarKitServiceImpl> TUOGuestBelmarKitServiceImplMake(SRLRegistry& registry);

template <>
struct SRLImplementationDeclaration<TUOGuestBelmarKitServiceImpl> {
  static constexpr char identifier[] = "TUOGuestBelmarKitServiceImpl_QEMGuestBelmarKitService";
  static constexpr SRLScopeType scope = SRLScopeTypeApplication;
  static constexpr SRLLifetime lifetime = SRLLifetimeMemoized;
  using APIs = SRLTypeList<QEMGuestBelmarKitService>;
  static std::shared_ptr<TUOGuestBelmarKitServiceImpl> make(
      const SRLFactoryContext<TUOGuestBelmarKitServiceImpl>& context) {
    return TUOGuestBelmarKitServiceImplMake(context.registry());
  }
};

class SRLBindingsModuleBuilder;
// Adds the meeting guest to the multi-bound guest growth services.
void TUOAddGuestBelmarKitBindings(SRLBindingsModuleBuilder& builder);
