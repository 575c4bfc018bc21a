#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLAPI.h"

// Signs an account's HTTP requests of the fetch-session library.
class PUZAuthorizer {
 public:
  virtual ~PUZAuthorizer() = default;
};

class PUZAuthorization {
 public:
  explicit PUZAuthorization(std::shared_ptr<PUZAuthorizer> authorizer) : authorizer_(std::move(authorizer)) {}
  const std::shared_ptr<PUZAuthorizer>& authorizer() const { return authorizer_; }

 private:
  std::shared_ptr<PUZAuthorizer> authorizer_;
};

// Account scope.
class PUZAuthorizationService {
 public:
  virtual ~PUZAuthorizationService() = default;
  virtual std::shared_ptr<PUZAuthorization> authorizationWithScopes(const std::vector<std::string>& scopes) = 0;
};

SRL_API(PUZAuthorizationService, SRLScopeTypeAccount);

// A fetcher service of the HTTP fetch-session library: the requests it makes
// are signed by its authorizer, when it has one.
struct QEMSessionFetcherService {
  std::shared_ptr<PUZAuthorizer> authorizer;
};
