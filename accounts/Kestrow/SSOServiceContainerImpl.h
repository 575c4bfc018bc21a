#pragma once

#include <memory>

#include "accounts/Kestrow/KestrowSignOnDeps.h"
#include "app/ServiceRegistry/SRLAPI.h"

namespace accounts_kestrow_deps {

// Gives access to the process's one sign-on service.
class SSOServiceContainer {
 public:
  virtual ~SSOServiceContainer() = default;
  virtual std::shared_ptr<SSOService> ssoService() = 0;
};
class SSOServiceMutableContainer : public SSOServiceContainer {
 public:
  virtual void setSSOService(std::shared_ptr<SSOService> service) = 0;
};

}  // namespace accounts_kestrow_deps

// Holds at most one sign-on service for the whole process life: a second,
// different service is refused and reported. Set during start-up; no lock.
class SSOServiceContainerImpl : public accounts_kestrow_deps::SSOServiceMutableContainer {
 public:
  explicit SSOServiceContainerImpl(std::shared_ptr<accounts_kestrow_deps::SSOService> ssoService = nullptr);

  // Reports "Please call |setSSOService:| first." and answers null when unset.
  std::shared_ptr<accounts_kestrow_deps::SSOService> ssoService() override;
  void setSSOService(std::shared_ptr<accounts_kestrow_deps::SSOService> service) override;

 private:
  std::shared_ptr<accounts_kestrow_deps::SSOService> ssoService_;
};

SRL_API(accounts_kestrow_deps::SSOServiceContainer, SRLScopeTypeApplication);
