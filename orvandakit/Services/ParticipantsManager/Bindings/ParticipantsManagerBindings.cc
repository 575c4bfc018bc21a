#include "orvandakit/Services/ParticipantsManager/Bindings/ParticipantsManagerBindings.h"

#include <string>

#include "app/Concurrency/ProgrammingError.h"
#include "orvandakit/Services/CallContextService/CallExperiments.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/InCall/InCallMeetingProvider.h"
#include "orvandakit/Services/InCall/InCallScope.h"
#include "orvandakit/Services/MeetingSpaceMonitor/MeetingSpaceMonitor.h"
#include "orvandakit/Services/ParticipantsManager/Bindings/ParticipantsManagerAdapters.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerMeeting.h"
#include "orvandakit/Services/PermissionManager/API/PermissionManager.h"
#include "orvandakit/Services/SystemSoundsManager/SystemSoundsManager.h"
#include "qem/Services/Snackbar/QEMSnackbarManager.h"

namespace {

using namespace participants_manager_bindings;

std::shared_ptr<ParticipantsManagerImpl> requiredParticipantsManager(SRLRegistry& registry,
                                                                     const SRLScopeTagSet& tags,
                                                                     const char* typeName) {
  auto manager = ParticipantsManagerImplInCallScope(registry.weak_from_this(), tags);
  if (!manager) {
    vantrel::fatalProgrammingError((std::string(typeName) + " needs the call's ParticipantsManagerImpl").c_str());
  }
  return manager;
}

}  // namespace

std::shared_ptr<ParticipantsManagerImpl> ParticipantsManagerImplInCallScope(const std::weak_ptr<SRLRegistry>& registry,
                                                                            const SRLScopeTagSet& tags) {
  return std::dynamic_pointer_cast<ParticipantsManagerImpl>(
      InCallOptionalLookUp<ParticipantsManagerService>(registry, tags));
}

std::shared_ptr<ParticipantsManagerImpl> ParticipantsManagerImplMake(SRLRegistry& registry,
                                                                     const SRLScopeTagSet& tags) {
  auto [accountID, callID] = InCallScopeTags(tags, "ParticipantsManagerImpl");
  const std::weak_ptr<SRLRegistry> weak = registry.weak_from_this();
  auto provider = InCallOptionalLookUp<InCallMeetingProvider>(weak, tags);
  auto meeting = provider ? provider->meeting() : nullptr;
  if (!meeting) vantrel::fatalProgrammingError("ParticipantsManagerImpl needs the call's meeting");

  ParticipantsManagerImpl::Dependencies deps;
  deps.accountIdentifier = accountID->identifier();
  deps.meeting = ParticipantsManagerMeetingModel(std::move(meeting));
  if (auto state = InCallOptionalLookUp<call_context_deps::AVMuteState>(weak, tags)) {
    deps.avMuteState = AVMuteStateRelay::create(std::move(state));
  }
  if (auto permissions = InCallOptionalLookUp<::PermissionManager>(weak, tags)) {
    deps.permissionManager = std::make_shared<MicrophonePermission>(std::move(permissions));
  }
  if (auto marks = InCallOptionalLookUp<call_context_deps::LatencyMarkReporter>(weak, tags)) {
    deps.latencyMarkReporter = std::make_shared<LatencyMarks>(std::move(marks));
  }
  // The device and user experiment services carry none of the manager's
  // flags yet: without them every flag reads off.
  deps.callExperiments = InCallOptionalLookUp<CallExperiments>(weak, tags);
  if (auto impressions = InCallOptionalLookUp<ImpressionService>(weak, tags)) {
    deps.impressionReporter = impressions->impressionReporter();
  }
  deps.meetingSpaceMonitor = InCallOptionalLookUp<MeetingSpaceMonitor>(weak, tags);
  return ParticipantsManagerImpl::create(std::move(deps));
}

std::shared_ptr<HandRaiseManagerImpl> HandRaiseManagerImplMake(SRLRegistry& registry, const SRLScopeTagSet& tags) {
  InCallScopeTags(tags, "HandRaiseManagerImpl");
  auto participants = requiredParticipantsManager(registry, tags, "HandRaiseManagerImpl");
  return HandRaiseManagerImpl::create(std::move(participants),
                                      InCallOptionalLookUp<QEMSnackbarManager>(registry.weak_from_this(), tags));
}

std::shared_ptr<HandRaiseNotificationManagerImpl> HandRaiseNotificationManagerImplMake(SRLRegistry& registry,
                                                                                       const SRLScopeTagSet& tags) {
  InCallScopeTags(tags, "HandRaiseNotificationManagerImpl");
  const std::weak_ptr<SRLRegistry> weak = registry.weak_from_this();
  auto participants = requiredParticipantsManager(registry, tags, "HandRaiseNotificationManagerImpl");
  return HandRaiseNotificationManagerImpl::create(
      std::move(participants), std::make_shared<QEMSnackbars>(InCallOptionalLookUp<QEMSnackbarManager>(weak, tags)),
      std::make_shared<HandRaiseSurroundings>(InCallOptionalLookUp<SystemSoundsManager>(weak, tags)));
}

std::shared_ptr<ParticipantNotificationManagerImpl> ParticipantNotificationManagerImplMake(SRLRegistry& registry,
                                                                                           const SRLScopeTagSet& tags) {
  InCallScopeTags(tags, "ParticipantNotificationManagerImpl");
  auto participants = requiredParticipantsManager(registry, tags, "ParticipantNotificationManagerImpl");
  return ParticipantNotificationManagerImpl::create(
      ParticipantNotificationParticipants(std::move(participants)),
      std::make_shared<QEMSnackbars>(InCallOptionalLookUp<QEMSnackbarManager>(registry.weak_from_this(), tags)),
      std::make_shared<ParticipantNoticeSurroundings>());
}

void TUOAddParticipantsManagerBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<ParticipantsManagerService, ParticipantsManagerImpl>();
  builder.bind<call_context_deps::CallParticipants, ParticipantsManagerImpl>();
  builder.bind<HandRaiseManager, HandRaiseManagerImpl>();
  builder.bind<HandRaiseNotificationManager, HandRaiseNotificationManagerImpl>();
  builder.bind<ParticipantNotificationManager, ParticipantNotificationManagerImpl>();
}
