#pragma once

#include <string>

#include "app/ServiceRegistry/SRLAPI.h"

// The redirect URI that the identity provider sends the browser back to after
// an in-app OpenID Connect sign-in for client-side encryption.
class RedirectURIConfigService {
public:
    virtual ~RedirectURIConfigService() = default;
    virtual std::string redirectURIString() const = 0;
};

// Application scope, single-bound, named by its interface.
SRL_API_DECLARATION(RedirectURIConfigService, "RedirectURIConfigService", SRLScopeTypeApplication, false, true);
