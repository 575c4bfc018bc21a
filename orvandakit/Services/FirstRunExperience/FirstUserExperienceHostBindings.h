#pragma once

// Everything the host binds so that an account's first-run screen can be
// shown: the service and its dependencies object, the notification centre,
// the account's e-mail opt-in manager, and the least impression and
// visual-element services the screen requires until their subsystems bind
// their own. The legal-links hosts are read from the user defaults.

#include "platform/storage/UserDefaults.h"

class SRLBindingsModuleBuilder;

// User-defaults keys of the legal-links hosts; an unset key keeps the
// built-in host, an invalid one is refused with a log line.
inline constexpr const char* kFirstUserExperiencePoliciesHostSettingKey = "LegalPoliciesHost";
inline constexpr const char* kFirstUserExperienceStaticContentHostSettingKey = "LegalStaticContentHost";

void FirstUserExperienceApplyLegalHostsSettings(const platform::storage::UserDefaults::Ptr& defaults);

void FirstUserExperienceAddHostBindings(SRLBindingsModuleBuilder& builder);
