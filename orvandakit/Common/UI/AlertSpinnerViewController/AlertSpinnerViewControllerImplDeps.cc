#include "orvandakit/Common/UI/AlertSpinnerViewController/AlertSpinnerViewControllerImplDeps.h"

#include "app/Concurrency/ProgrammingError.h"
#include "app/ServiceRegistry/SRLRegistry.h"

AlertSpinnerViewControllerImplDepsImpl::AlertSpinnerViewControllerImplDepsImpl(
    ColorSchemeInjector colorSchemeInjector, NavigationServiceInjector navigationServiceInjector)
    : colorSchemeInjector_(std::move(colorSchemeInjector)),
      navigationServiceInjector_(std::move(navigationServiceInjector)),
      lazyColorScheme_([injector = colorSchemeInjector_] { return injector(); }),
      lazyNavigationService_([injector = navigationServiceInjector_] { return injector(); }) {}

std::shared_ptr<AlertSpinnerViewControllerImplDepsImpl>
SRLImplementationDeclaration<AlertSpinnerViewControllerImplDepsImpl>::make(
    const SRLFactoryContext<AlertSpinnerViewControllerImplDepsImpl>& context) {
  std::weak_ptr<SRLRegistry> registry = context.registry().weak_from_this();
  auto colorScheme = [registry]() -> std::shared_ptr<ColorScheme> {
    auto strong = registry.lock();
    if (!strong) vantrel::fatalProgrammingError("AlertSpinnerViewController: the registry is gone");
    return SRLRegistryResolveColorScheme(*strong);
  };
  auto navigation = [registry]() -> std::shared_ptr<OIVNavigationService> {
    auto strong = registry.lock();
    if (!strong) vantrel::fatalProgrammingError("AlertSpinnerViewController: the registry is gone");
    auto service =
        std::static_pointer_cast<OIVNavigationService>(strong->internalService(&SRLAPIRecord<OIVNavigationService>, {}));
    if (!service) vantrel::fatalProgrammingError("OIVNavigationService_API did not resolve");
    return service;
  };
  return std::make_shared<AlertSpinnerViewControllerImplDepsImpl>(std::move(colorScheme), std::move(navigation));
}
