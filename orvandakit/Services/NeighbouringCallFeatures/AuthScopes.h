#pragma once

#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"

// The OAuth 2.0 scopes the meeting guest asks for.
class TUOAuthScopesService {
 public:
  virtual ~TUOAuthScopesService() = default;
  virtual std::vector<std::string> scopes() const = 0;
};

SRL_API_DECLARATION(TUOAuthScopesService, "TUOAuthScopesService", SRLScopeTypeApplication, false, true);

class AuthScopesImpl final : public TUOAuthScopesService {
 public:
  // |apiHost|: scheme and host of the meetings back end, no trailing slash.
  explicit AuthScopesImpl(std::string apiHost) : apiHost_(std::move(apiHost)) {}

  // <host>/auth/tolvanes, <host>/auth/meetings, <host>/auth/personsapi.readwrite.
  std::vector<std::string> scopes() const override;

 private:
  const std::string apiHost_;
};

// Binds AuthScopesImpl, with the meetings back end of this build, under
// "TUOAuthScopesService_API" (the interface named as text, registered with
// the run-time type table here).
void TUOAddAuthScopesServiceBindings(SRLBindingsModuleBuilder& builder);
