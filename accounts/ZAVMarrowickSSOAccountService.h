#pragma once

#include <memory>

// The process's single-sign-on service. Its operations arrive with the
// sign-in subsystem; callers here only hand it on.
class QEMSSOService {
 public:
  virtual ~QEMSSOService() = default;
};

// Gives access to the process's single-sign-on service.
class QEMSSOServiceContainer {
 public:
  virtual ~QEMSSOServiceContainer() = default;
  virtual std::shared_ptr<QEMSSOService> ssoService() = 0;
};

// Base of the services that act for signed-in accounts through single sign-on.
class ZAVMarrowickSSOAccountService {
 public:
  explicit ZAVMarrowickSSOAccountService(std::shared_ptr<QEMSSOService> ssoService)
      : ssoService_(std::move(ssoService)) {}
  virtual ~ZAVMarrowickSSOAccountService() = default;

  const std::shared_ptr<QEMSSOService>& ssoService() const { return ssoService_; }

 private:
  std::shared_ptr<QEMSSOService> ssoService_;
};
