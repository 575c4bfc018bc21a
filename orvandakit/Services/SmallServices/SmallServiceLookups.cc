#include "orvandakit/Services/SmallServices/SmallServiceLookups.h"

#include <string>

#include "app/Concurrency/ProgrammingError.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "orvandakit/Services/MeetingSpaceService/MeetingSpaceServiceImpl.h"
#include "qem/Services/Calling/Entities/QEMCallingService.h"

namespace {

// A required service: a missing binding is a programming error.
template <typename API>
std::shared_ptr<API> required(std::shared_ptr<API> service) {
  if (!service) {
    const std::string message = std::string("No ") + SRLAPIDeclaration<API>::name + " service is bound.";
    vantrel::fatalProgrammingError(message.c_str());
  }
  return service;
}

template <typename API>
std::shared_ptr<API> requiredInAccount(const SRLScopeTagRef& accountID) {
  if (!accountID) {
    const std::string message = std::string(SRLAPIDeclaration<API>::name) + " lookup without an account id.";
    vantrel::fatalProgrammingError(message.c_str());
  }
  return required(SRLService<API>(accountID));
}

}  // namespace

std::shared_ptr<MeetingSpaceService> SRLRegistryResolveMeetingSpaceService(const SRLScopeTagRef& accountID) {
  return requiredInAccount<MeetingSpaceService>(accountID);
}

std::shared_ptr<PSTNDataSource> SRLRegistryResolvePSTNDataSource(const SRLScopeTagRef& accountID) {
  return requiredInAccount<PSTNDataSource>(accountID);
}

std::shared_ptr<PSTNUIService> SRLRegistryResolvePSTNUIService(const SRLScopeTagRef& accountID) {
  return requiredInAccount<PSTNUIService>(accountID);
}

std::shared_ptr<DiagnosticLogsUploadService> SRLRegistryResolveDiagnosticLogsUploadService(
    const SRLScopeTagRef& accountID) {
  return requiredInAccount<DiagnosticLogsUploadService>(accountID);
}

std::shared_ptr<QEMCallingService> SRLRegistryResolveQEMCallingService(const SRLScopeTagRef& accountID) {
  if (!SRLAssertParameterIsNotNil(accountID)) return nullptr;
  return SRLService<QEMCallingService>(accountID);
}

std::shared_ptr<AccountsUIService> SRLRegistryResolveAccountsUIService() {
  return required(SRLService<AccountsUIService>());
}

std::shared_ptr<ConnectivityHandler> SRLRegistryResolveConnectivityHandler() {
  return required(SRLService<ConnectivityHandler>());
}

std::shared_ptr<SiriShortcutsService> SRLRegistryResolveSiriShortcutsService() {
  return required(SRLService<SiriShortcutsService>());
}

std::shared_ptr<TUOCallHistoryEventService> SRLRegistryResolveCallHistoryEventService() {
  return required(SRLService<TUOCallHistoryEventService>());
}

std::shared_ptr<LinkOpener> SRLRegistryResolveLinkOpener() { return required(SRLService<LinkOpener>()); }

std::shared_ptr<CSEOIDCService> SRLRegistryResolveCSEOIDCService() {
  return SRLOptionalService<CSEOIDCService>();
}
