#pragma once

// The registry lookups of the small services. A required lookup that finds
// no service is a binding error and stops the process; the calling-service
// and encryption sign-in lookups answer nothing instead.

#include <memory>

#include "app/ServiceRegistry/SRLAPI.h"
#include "app/ServiceRegistry/SRLScopeTag.h"
#include "orvandakit/Services/CallHistory/TUOCallHistoryEventService.h"
#include "orvandakit/Services/SmallServices/SmallServiceInterfaces.h"

class MeetingSpaceService;
class QEMCallingService;

// The call-history service is bound at application scope as
// "CallHistoryEventService_API".
SRL_API_DECLARATION(TUOCallHistoryEventService, "CallHistoryEventService", SRLScopeTypeApplication, false, false);

// Account scope: the account id is the one tag.
std::shared_ptr<MeetingSpaceService> SRLRegistryResolveMeetingSpaceService(const SRLScopeTagRef& accountID);
std::shared_ptr<PSTNDataSource> SRLRegistryResolvePSTNDataSource(const SRLScopeTagRef& accountID);
std::shared_ptr<PSTNUIService> SRLRegistryResolvePSTNUIService(const SRLScopeTagRef& accountID);
std::shared_ptr<DiagnosticLogsUploadService> SRLRegistryResolveDiagnosticLogsUploadService(
    const SRLScopeTagRef& accountID);
// A null account id is reported ("Parameters provided to Service Registry
// provider/injector functions must not be nil!") and answers nothing without
// asking the registry.
std::shared_ptr<QEMCallingService> SRLRegistryResolveQEMCallingService(const SRLScopeTagRef& accountID);

// Application scope.
std::shared_ptr<AccountsUIService> SRLRegistryResolveAccountsUIService();
std::shared_ptr<ConnectivityHandler> SRLRegistryResolveConnectivityHandler();
std::shared_ptr<SiriShortcutsService> SRLRegistryResolveSiriShortcutsService();
std::shared_ptr<TUOCallHistoryEventService> SRLRegistryResolveCallHistoryEventService();
std::shared_ptr<LinkOpener> SRLRegistryResolveLinkOpener();
// The registry's answer, unchecked; nothing when none is bound.
std::shared_ptr<CSEOIDCService> SRLRegistryResolveCSEOIDCService();
