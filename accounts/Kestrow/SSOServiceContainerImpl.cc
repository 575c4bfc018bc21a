#include "accounts/Kestrow/SSOServiceContainerImpl.h"

#include <cstdio>
#include <string>

#include "app/Logging/OIVErrorHandler.h"

namespace {
std::string describe(const void* instance) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "<SSOService: %p>", instance);
  return buffer;
}
}  // namespace

SSOServiceContainerImpl::SSOServiceContainerImpl(std::shared_ptr<accounts_kestrow_deps::SSOService> ssoService) {
  if (ssoService) setSSOService(std::move(ssoService));
}

std::shared_ptr<accounts_kestrow_deps::SSOService> SSOServiceContainerImpl::ssoService() {
  if (!ssoService_) OIV_REPORT_ERROR("Please call |setSSOService:| first.");
  return ssoService_;
}

void SSOServiceContainerImpl::setSSOService(std::shared_ptr<accounts_kestrow_deps::SSOService> service) {
  if (!service) {
    OIV_REPORT_ERROR("|ssoService| must not be nil");
    return;
  }
  if (service == ssoService_) return;
  if (ssoService_) {
    OIV_REPORT_ERROR(
        "There should be only one instance of SSOService during an app's lifetime. Overriding it during runtime may "
        "cause issues.\n  Existing instance: %@\n  New instance: %@",
        describe(ssoService_.get()), describe(service.get()));
    return;
  }
  ssoService_ = std::move(service);
}
