#include "orvandakit/Services/LocalParticipantMeetingRoleTransitionManager/Bindings/RoleTransitionBindings.h"

#include "app/Concurrency/ProgrammingError.h"
#include "app/Logging/EUKLog.h"
#include "orvandakit/Common/UI/ColorScheme/ColorScheme.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/InCall/InCallMeetingProvider.h"
#include "orvandakit/Services/InCall/InCallScope.h"
#include "orvandakit/Services/LocalParticipantMeetingRoleTransitionManager/RoleTransitionAdapters.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerService.h"
#include "orvandakit/Services/UserExperimentsService/TUOUserExperimentsService.h"
#include "orvandakit/UI/AlertUIService/AlertUIService.h"
#include "qem/Services/Navigation/QEMNavigationServices.h"
#include "qem/Services/Snackbar/QEMSnackbarManager.h"

namespace {

using namespace role_transition_deps;

// Without the alert service no dialog is made, so nothing is shown.
class NoDialogs final : public ContributorDialogs {
 public:
  Dialog makeRequestDialog(const platform::ui::AttributedString&, const platform::ui::AlertAction::Ptr&,
                           const platform::ui::AlertAction::Ptr&) override {
    EUK_LOG_ERROR("LocalParticipantMeetingRoleTransitionManager: no alert service, no contributor dialog");
    return nullptr;
  }
  Dialog makeDeclineConfirmationDialog(const platform::ui::AlertAction::Ptr&,
                                       const platform::ui::AlertAction::Ptr&) override {
    return nullptr;
  }
};

class PlainColors final : public DialogColors {
 public:
  platform::ui::Color primaryTextColor() const override { return platform::ui::Color::black(); }
  platform::ui::Color streamingIndicatorTextColor() const override { return platform::ui::Color::black(); }
};

class NoPresenter final : public ModalPresenter {
 public:
  void presentModally(const Dialog&, std::function<void()>) override {
    EUK_LOG_ERROR("LocalParticipantMeetingRoleTransitionManager: no navigation service to present the dialog");
  }
};

// The desktop app has no floating call window with a return-to-call button.
class NoPictureInPicture final : public PictureInPicture {
 public:
  void setReturnToCallButtonEnabled(bool) override {}
};

class UserExperiments final : public Experiments {
 public:
  explicit UserExperiments(std::shared_ptr<TUOUserExperimentsService> service) : service_(std::move(service)) {}
  bool isAckFallbackEnabled() const override { return service_ && service_->isAckFallbackEnabled(); }

 private:
  const std::shared_ptr<TUOUserExperimentsService> service_;
};

}  // namespace

role_transition_deps::Dependencies LocalParticipantMeetingRoleTransitionManagerImplDependenciesMake(
    SRLRegistry& registry, const SRLScopeTagSet& tags) {
  InCallScopeTags(tags, "LocalParticipantMeetingRoleTransitionManagerImplDependenciesImpl");
  const std::weak_ptr<SRLRegistry> weak = registry.weak_from_this();
  auto provider = InCallOptionalLookUp<InCallMeetingProvider>(weak, tags);
  Dependencies deps;
  deps.meeting = makeRoleTransitionMeeting(provider ? provider->meeting() : nullptr);
  if (!deps.meeting) {
    vantrel::fatalProgrammingError("LocalParticipantMeetingRoleTransitionManagerImpl needs the call's meeting");
  }
  deps.participantsManager = InCallOptionalLookUp<ParticipantsManagerService>(weak, tags);
  deps.dialogs = makeContributorDialogs(InCallOptionalLookUp<AlertUIService>(weak, tags));
  if (!deps.dialogs) deps.dialogs = std::make_shared<NoDialogs>();
  deps.presenter = makeModalPresenter(InCallOptionalLookUp<QEMNavigationService>(weak, tags));
  if (!deps.presenter) deps.presenter = std::make_shared<NoPresenter>();
  deps.colors = makeDialogColors(InCallOptionalLookUp<ColorScheme>(weak, tags));
  if (!deps.colors) deps.colors = std::make_shared<PlainColors>();
  deps.pictureInPicture = std::make_shared<NoPictureInPicture>();
  deps.snackbars = InCallOptionalLookUp<QEMSnackbarManager>(weak, tags);
  if (auto impressions = InCallOptionalLookUp<ImpressionService>(weak, tags)) {
    deps.impressions = impressions->impressionReporter();
  }
  deps.experiments = std::make_shared<UserExperiments>(InCallOptionalLookUp<TUOUserExperimentsService>(weak, tags));
  // The call context publishes no unrecognised streamings yet: the
  // acknowledgement fallback then rests on the device record alone.
  deps.unrecognizedStreamings = nullptr;
  return deps;
}

std::shared_ptr<LocalParticipantMeetingRoleTransitionManagerImpl> LocalParticipantMeetingRoleTransitionManagerImplMake(
    SRLRegistry& registry, const SRLScopeTagSet& tags) {
  InCallScopeTags(tags, "LocalParticipantMeetingRoleTransitionManagerImpl");
  return std::make_shared<LocalParticipantMeetingRoleTransitionManagerImpl>(
      LocalParticipantMeetingRoleTransitionManagerImplDependenciesMake(registry, tags));
}

void TUOAddLocalParticipantMeetingRoleTransitionManagerBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<LocalParticipantMeetingRoleTransitionManager, LocalParticipantMeetingRoleTransitionManagerImpl>();
}
