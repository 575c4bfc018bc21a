#pragma once

// Registry bindings of the two generated classes of the meeting client's
// element tree: its event handler, one per account, and its validators
// record, made anew on every lookup. The binding identifiers are the class
// names followed by the API names.

#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/VisualElementLoggingService/API/TUOEventHandler.h"

class SRLBindingsModuleBuilder;

// The account's handler: its event-logger provider (required), the app's
// log source (0 when none is bound) and its log request, looked up when
// side channels need it.
std::shared_ptr<HUVGenerated_TUOEventHandler_TUOBramwispLogSourceProvider> TUOMakeEventHandler(
    SRLRegistry& registry, const SRLScopeTagRef& accountTag);

SRL_IMPLEMENTATION(HUVGenerated_TUOEventHandler_TUOBramwispLogSourceProvider, SRLScopeTypeAccount,
                   SRLLifetimeMemoized, HUVEventHandler) {
  return TUOMakeEventHandler(context.registry(), context.tag(0));
}

SRL_IMPLEMENTATION(HUVGenerated_zintramac_iPhone_OrvandaKit_Source_Common_VisualElementLogging_TUOEventHandler_validators,
                   SRLScopeTypeApplication, SRLLifetimeDirect, HUVValidationSubscriber) {
  return std::make_shared<
      HUVGenerated_zintramac_iPhone_OrvandaKit_Source_Common_VisualElementLogging_TUOEventHandler_validators>();
}

void TUOAddEventHandlerBindings(SRLBindingsModuleBuilder& builder);
