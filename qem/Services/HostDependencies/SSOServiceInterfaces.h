#pragma once

// The single-sign-on service the host framework calls: the accounts core's
// sign-on interface (one binding serves the host and the accounts core).

#include "accounts/core/SSO/OIVSSOServiceDeps.h"

using SSOService = accounts_core_sso::SSOService;
using SSOIdentity = accounts_core_sso::SSOIdentity;
using SSOIdentityRef = accounts_core_sso::SSOIdentityRef;
