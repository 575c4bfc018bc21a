#pragma once

#include "orvandakit/Clients/Qem/AppRouter/CallsAppRouterGuestRegistrationServiceImpl.h"

// The router's seams filled from the service registry: the accounts service,
// each account's calling service, the sign-in identities, the host's tab bar
// and snackbars, the link opener and the link parser of the host settings.
// Looked up on each use, so services bound later are found. Seams whose
// services this build lacks stay unset (see the router for what that means).
CallsAppRouterDependencies MakeCallsAppRouterRegistryDependencies();
