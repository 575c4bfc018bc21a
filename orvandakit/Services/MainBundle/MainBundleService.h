#pragma once

// The program's main bundle as a registry service, so services that read
// resources can be given another bundle in isolation.

#include "app/ServiceRegistry/SRLBindings.h"
#include "platform/bundle/MainBundle.h"

class SRLBindingsModuleBuilder;

SRL_API_DECLARATION(platform::bundle::MainBundle, "MainNSBundle", SRLScopeTypeApplication, false, false);

// The process-wide bundle; the registry never owns it.
template <>
struct SRLImplementationDeclaration<platform::bundle::MainBundle> {
  static constexpr char identifier[] = "NSBundle_MainNSBundle";
  static constexpr char implementationName[] = "MainBundle";
  static constexpr SRLScopeType scope = SRLScopeTypeApplication;
  static constexpr SRLLifetime lifetime = SRLLifetimeMemoized;
  using APIs = SRLTypeList<platform::bundle::MainBundle>;
  static std::shared_ptr<platform::bundle::MainBundle> make(const SRLFactoryContext<platform::bundle::MainBundle>&) {
    return std::shared_ptr<platform::bundle::MainBundle>(&platform::bundle::MainBundle::main(),
                                                         [](platform::bundle::MainBundle*) {});
  }
};

void TUOAddMainBundleBindings(SRLBindingsModuleBuilder& builder);
