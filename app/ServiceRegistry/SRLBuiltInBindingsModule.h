#pragma once

#include <functional>

#include "app/ServiceRegistry/SRLBindingsModule.h"

// The bindings module the program links. Each subsystem adds its bindings and
// its configuration functions (or callback makers) here at start-up; then
// SRLBuiltInBindingsModuleInstall() hands the module to the registry. The
// client-side-encryption redirect URI binding is always part of it.

inline constexpr const char* kSRLBuiltInBindingsModuleSelector =
    "srl_bindings_QemAsVosk_SRLBuiltInBindingsModule_SRLBindingsModule";

using SRLBindingsContributor = std::function<void(SRLBindingsModuleBuilder& builder)>;

// Contributors run in the order added, when the module is built. Adding one
// after the module was built is reported and has no effect.
void SRLBuiltInBindingsModuleAddContributor(SRLBindingsContributor contributor);

// Adds the module's class method to the registry and touches the registry,
// which registers the module. Call once, after all contributors, before the
// first lookup.
void SRLBuiltInBindingsModuleInstall();

// The module record, built on first call.
const _SRLBindingsRegistrationData* srl_bindings_QemAsVosk_SRLBuiltInBindingsModule_SRLBindingsModule();
