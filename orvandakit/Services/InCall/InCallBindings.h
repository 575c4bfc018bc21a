#pragma once

// Binds the call core's services: the application-scoped call-id manager and
// the call-scoped call state and in-call meeting provider.

#include "app/ServiceRegistry/SRLBindingsModule.h"

void TUOAddInCallBindings(SRLBindingsModuleBuilder& builder);
