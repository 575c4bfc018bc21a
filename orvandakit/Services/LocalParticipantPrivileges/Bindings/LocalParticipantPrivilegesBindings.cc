#include "orvandakit/Services/LocalParticipantPrivileges/Bindings/LocalParticipantPrivilegesBindings.h"

#include "app/Concurrency/ProgrammingError.h"
#include "orvandakit/Services/InCall/InCallMeetingProvider.h"
#include "orvandakit/Services/InCall/InCallScope.h"

std::shared_ptr<LocalParticipantPrivilegesImpl> LocalParticipantPrivilegesImplMake(SRLRegistry& registry,
                                                                                   const SRLScopeTagSet& tags) {
  InCallScopeTags(tags, "LocalParticipantPrivilegesImpl");
  auto provider = InCallOptionalLookUp<InCallMeetingProvider>(registry.weak_from_this(), tags);
  auto meeting = local_participant_privileges_deps::makePrivilegesMeeting(provider ? provider->meeting() : nullptr);
  if (!meeting) vantrel::fatalProgrammingError("LocalParticipantPrivilegesImpl needs the call's meeting");
  return LocalParticipantPrivilegesImpl::create(std::move(meeting));
}

void TUOAddLocalParticipantPrivilegesBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<LocalParticipantPrivileges, LocalParticipantPrivilegesImpl>();
}
