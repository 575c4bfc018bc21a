#include "app/Logging/Host/YIQBramwispVEDOdovorizer.h"

namespace {

std::shared_ptr<QEMSSOService> chooseService(std::shared_ptr<QEMSSOService> given,
                                             const std::shared_ptr<QEMSSOServiceContainer>& container) {
  if (given) return given;
  return container ? container->ssoService() : nullptr;
}

}  // namespace

YIQBramwispVEDOdovorizer::YIQBramwispVEDOdovorizer(std::shared_ptr<QEMSSOService> ssoService,
                                                   const std::shared_ptr<QEMSSOServiceContainer>& ssoServiceContainer)
    : ZAVMarrowickSSOAccountService(chooseService(std::move(ssoService), ssoServiceContainer)) {}
