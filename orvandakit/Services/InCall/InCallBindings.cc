#include "orvandakit/Services/InCall/InCallBindings.h"

#include "orvandakit/Services/InCall/CallID/CallIDManager.h"
#include "orvandakit/Services/InCall/CallState.h"
#include "orvandakit/Services/InCall/InCallMeetingProvider.h"

void TUOAddInCallBindings(SRLBindingsModuleBuilder& builder) {
  TUOAddCallIDManagerBindings(builder);
  builder.bind<CallState, CallStateImpl>();
  builder.bind<InCallMeetingProvider, InCallMeetingProviderImpl>();
}
