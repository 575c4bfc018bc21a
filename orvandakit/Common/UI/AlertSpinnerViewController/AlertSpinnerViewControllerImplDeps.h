#pragma once

// What the alert spinner dialog needs: the colour scheme and the host's
// navigation service, each through an injector (called when needed) and a
// lazy box over the same injector (called once, on first use).

#include <functional>
#include <memory>

#include "app/ServiceRegistry/Lazy.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Common/UI/ColorScheme/ColorScheme.h"
#include "qem/Services/Navigation/QEMNavigationServices.h"

class AlertSpinnerViewControllerImplDeps {
 public:
  using ColorSchemeInjector = std::function<std::shared_ptr<ColorScheme>()>;
  using NavigationServiceInjector = std::function<std::shared_ptr<OIVNavigationService>()>;

  virtual ~AlertSpinnerViewControllerImplDeps() = default;
  virtual const Lazy<std::shared_ptr<ColorScheme>>& lazyColorScheme() const = 0;
  virtual const Lazy<std::shared_ptr<OIVNavigationService>>& lazyNavigationService() const = 0;
  virtual const ColorSchemeInjector& colorSchemeInjector() const = 0;
  virtual const NavigationServiceInjector& navigationServiceInjector() const = 0;
};

SRL_API(AlertSpinnerViewControllerImplDeps, SRLScopeTypeApplication);

class AlertSpinnerViewControllerImplDepsImpl final : public AlertSpinnerViewControllerImplDeps {
 public:
  AlertSpinnerViewControllerImplDepsImpl(ColorSchemeInjector colorSchemeInjector,
                                         NavigationServiceInjector navigationServiceInjector);

  const Lazy<std::shared_ptr<ColorScheme>>& lazyColorScheme() const override { return lazyColorScheme_; }
  const Lazy<std::shared_ptr<OIVNavigationService>>& lazyNavigationService() const override {
    return lazyNavigationService_;
  }
  const ColorSchemeInjector& colorSchemeInjector() const override { return colorSchemeInjector_; }
  const NavigationServiceInjector& navigationServiceInjector() const override { return navigationServiceInjector_; }

 private:
  const ColorSchemeInjector colorSchemeInjector_;
  const NavigationServiceInjector navigationServiceInjector_;
  const Lazy<std::shared_ptr<ColorScheme>> lazyColorScheme_;
  const Lazy<std::shared_ptr<OIVNavigationService>> lazyNavigationService_;
};

// A new dependencies object for every dialog; its injectors look up
// "ColorScheme_API" and the host's navigation service in the application
// scope.
template <>
struct SRLImplementationDeclaration<AlertSpinnerViewControllerImplDepsImpl> {
  static constexpr char identifier[] = "AlertSpinnerViewControllerImplDepsImpl_AlertSpinnerViewControllerImplDeps";
  static constexpr SRLScopeType scope = SRLScopeTypeApplication;
  static constexpr SRLLifetime lifetime = SRLLifetimeDirect;
  using APIs = SRLTypeList<AlertSpinnerViewControllerImplDeps>;
  static std::shared_ptr<AlertSpinnerViewControllerImplDepsImpl> make(
      const SRLFactoryContext<AlertSpinnerViewControllerImplDepsImpl>& context);
};
