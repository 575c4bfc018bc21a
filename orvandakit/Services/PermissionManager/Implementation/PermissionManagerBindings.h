#pragma once

#include <string>

class SRLBindingsModuleBuilder;

// The application's permission manager in the standard user defaults; its
// prompts are alerts over the key window's top screen. The presets setting
// (kPermissionPresetsSettingKey) is applied when the manager is made.
void TUOAddPermissionManagerBindings(SRLBindingsModuleBuilder& builder);

// The presets of a run that must never wait on a prompt, applied when the
// presets setting is unset.
void TUOAddPermissionManagerRunPresets(SRLBindingsModuleBuilder& builder, std::string runPresets);
