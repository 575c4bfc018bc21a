#pragma once

// The app-switching services as other host services (the link router) see
// them.

#include <memory>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"

class QEMPellarkServiceOptions {
 public:
  explicit QEMPellarkServiceOptions(std::string apiKey) : apiKey_(std::move(apiKey)) {}
  // The product's key for the SDK's back end.
  const std::string& apiKey() const { return apiKey_; }

 private:
  std::string apiKey_;
};

class QEMPellarkService {
 public:
  virtual ~QEMPellarkService() = default;
  virtual void performStartupSetup() = 0;
};

// What the link router asks before it lets the SDK handle a URL.
class QEMPellarkProtectedService {
 public:
  virtual ~QEMPellarkProtectedService() = default;
  virtual void ensureInitialized() = 0;
  virtual std::shared_ptr<const QEMPellarkServiceOptions> options() const = 0;
};

SRL_API(QEMPellarkService, SRLScopeTypeApplication);
SRL_API(QEMPellarkProtectedService, SRLScopeTypeApplication);
