#pragma once

#include <functional>
#include <memory>

class SRLBindingsModuleBuilder;
class PUZConfiguration;

// Binds the sign-on support services: sign-on configuration, logging and
// flags, the activity shield, the add and remove flows, the configurator and
// the sign-on service container. Call from a start-up bindings contributor.
void PUZAddKestrowBindings(SRLBindingsModuleBuilder& builder);

// The identity-kit configuration the configurator is made with (its
// implementation options); without it the configurator lookup reports a
// programming error and gives nothing.
void PUZAddConfiguratorOptions(SRLBindingsModuleBuilder& builder,
                               std::function<std::shared_ptr<PUZConfiguration>()> makeConfiguration);
