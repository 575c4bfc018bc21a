#include "orvandakit/Services/LocalParticipantMeetingRoleTransitionManager/LocalParticipantMeetingRoleTransitionManagerImpl.h"

#include "app/Logging/EUKLog.h"
#include "orvandakit/Common/CallUtilities/StreamingNotice.h"
#include "orvandakit/Resources/Strings/Strings.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/LocalParticipantMeetingRoleTransitionManager/ContributorRequest.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerEvents.h"
#include "platform/dispatch/DispatchQueue.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "qem/Services/Snackbar/QEMSnackbarManager.h"
#include "voskkit/Signaling/WDFCollections.h"

using role_transition_deps::DeviceRecord;
using role_transition_deps::DeviceRecordRef;
using role_transition_deps::Dialog;
using Self = LocalParticipantMeetingRoleTransitionManagerImpl;

namespace {

constexpr int64_t kSnackbarCategory = 4;

enum Impression : int32_t {
  kBecameViewerNoticeShown = 9607,
  kAcceptChosen = 9518,
  kApprovalSucceeded = 9519,
  kApprovalFailed = 9520,
  kDeclineConfirmed = 9521,
  kDeclineSucceeded = 9522,
  kDeclineFailed = 9523,
};

enum VisualElement : int32_t {
  kRequestDialogView = 164524,
  kRequestAcceptAction = 164522,
  kRequestDeclineAction = 164523,
  kDeclineDialogView = 164520,
  kDeclineDialogDeclineAction = 164519,
  kDeclineDialogCancelAction = 164518,
};

void tagView(const Dialog& dialog, int32_t visualElementID) {
  if (auto params = HUVVisualElementParams::paramsWithVisualElementID(visualElementID)) {
    dialog->huv_setClientVisualElement(std::make_shared<HUVClientVisualElement>(params));
  }
}

}  // namespace

Self::LocalParticipantMeetingRoleTransitionManagerImpl(role_transition_deps::Dependencies deps)
    : deps_(std::move(deps)) {}

void Self::startObservingRoleChanges() {
  auto self = std::static_pointer_cast<PSObject>(shared_from_this());
  // Bus subscriptions hold the service weakly: nothing reaches it once released.
  if (auto devices = deps_.meeting->deviceCollection()) {
    devices->addSubscriber<WDFCollectionResourcesModifiedEvent>(
        self, [](PSObject& s, const WDFCollectionResourcesModifiedEvent& e) {
          static_cast<Self&>(s).handleDevicesModified(e);
        });
  }
  if (deps_.participantsManager) {
    deps_.participantsManager->addSubscriber<LocalParticipantPassiveViewerRoleChangedEvent>(
        self, [](PSObject& s, const LocalParticipantPassiveViewerRoleChangedEvent& e) {
          if (!e.isPassiveViewer()) return;
          auto& manager = static_cast<Self&>(s);
          manager.showSnackbar(Strings::MeetingRoleChange::youBecamePassiveViewer());
          manager.reportImpression(kBecameViewerNoticeShown);
        });
  }
  if (isAckFallbackEnabled() && deps_.unrecognizedStreamings) {
    std::weak_ptr<Self> weak = shared_from_this();
    if (auto token = deps_.unrecognizedStreamings->observe([weak] {
          if (auto manager = weak.lock()) manager->checkMeetingRoleChange();
        })) {
      subscriptions_.push_back(std::move(token));
    }
  }
  checkMeetingRoleChange();
}

void Self::recheckMeetingRoleChange() { checkMeetingRoleChange(); }

void Self::handleDevicesModified(const WDFCollectionResourcesModifiedEvent& event) {
  auto local = deps_.meeting->localDevice();
  if (!local) return;
  for (const auto& record : event.resourcesOfType<DeviceRecord>()) {
    if (record->meeting_device_id() != local->meeting_device_id()) continue;
    if (record->joined()) checkMeetingRoleChange();
    return;  // only the first record of the local device counts
  }
}

void Self::checkMeetingRoleChange() {
  auto device = deps_.meeting->localDevice();
  if (!device || !contributor_request::isJoinedViewerWithPendingContributorRequest(*device)) return;
  auto requestDialog = contributorTransitionReceivedAlert_.lock();
  auto declineDialog = declineContributorTransitionAlert_.lock();
  if (!requestDialog && !declineDialog) {
    EUK_LOG_INFO("LocalParticipantMeetingRoleTransitionManager: show contributor transition dialog");
    showContributorTransitionDialog();
    return;
  }
  if (!requestDialog) return;  // the decline confirmation is up: leave it alone
  auto message = contributorTransitionMessage(*device);
  if (message.string() == requestDialog->attributedMessage().string()) return;
  EUK_LOG_INFO("LocalParticipantMeetingRoleTransitionManager: update contributor transition dialog");
  requestDialog->setAttributedMessage(std::move(message));
}

bool Self::isAckFallbackEnabled() const { return deps_.experiments && deps_.experiments->isAckFallbackEnabled(); }

platform::ui::AttributedString Self::contributorTransitionMessage(const DeviceRecord& device) const {
  return contributor_request::dialogMessage(MeetingDeviceStreamingNotice(device, isAckFallbackEnabled()),
                                            deps_.colors->primaryTextColor(),
                                            deps_.colors->streamingIndicatorTextColor());
}

void Self::showContributorTransitionDialog() {
  auto device = deps_.meeting->localDevice();
  if (!device || !device->joined()) return;
  std::weak_ptr<Self> weak = shared_from_this();
  auto accept = orvandakit::AlertController::makeAction(Strings::accept(), [weak](platform::ui::AlertAction&) {
    if (auto manager = weak.lock()) manager->acceptContributorTransition();
  });
  auto decline = orvandakit::AlertController::makeAction(Strings::decline(), [weak](platform::ui::AlertAction&) {
    if (auto manager = weak.lock()) manager->showDeclineContributorTransitionDialog();
  });
  auto dialog = deps_.dialogs->makeRequestDialog(contributorTransitionMessage(*device), accept, decline);
  if (!dialog) return;
  tagView(dialog, kRequestDialogView);
  dialog->instrument(accept, kRequestAcceptAction);
  dialog->instrument(decline, kRequestDeclineAction);
  contributorTransitionReceivedAlert_ = dialog;
  present(dialog);
}

void Self::showDeclineContributorTransitionDialog() {
  auto device = deps_.meeting->localDevice();
  if (!device || !device->joined()) return;
  std::weak_ptr<Self> weak = shared_from_this();
  auto decline = orvandakit::AlertController::makeAction(Strings::decline(), [weak, device](platform::ui::AlertAction&) {
    if (auto manager = weak.lock()) manager->declineContributorTransition(device);
  });
  auto cancel = orvandakit::AlertController::makeAction(Strings::cancel(), [weak](platform::ui::AlertAction&) {
    if (auto manager = weak.lock()) manager->showContributorTransitionDialog();
  });
  auto dialog = deps_.dialogs->makeDeclineConfirmationDialog(decline, cancel);
  if (!dialog) return;
  tagView(dialog, kDeclineDialogView);
  dialog->instrument(decline, kDeclineDialogDeclineAction);
  dialog->instrument(cancel, kDeclineDialogCancelAction);
  declineContributorTransitionAlert_ = dialog;
  present(dialog);
}

void Self::present(const Dialog& dialog) {
  dialog->setDelegate(std::static_pointer_cast<orvandakit::AlertControllerDelegate>(shared_from_this()));
  std::weak_ptr<Self> weak = shared_from_this();
  deps_.presenter->presentModally(dialog, [weak] {
    // The floating call window must not lead back to the call under a modal question.
    if (auto manager = weak.lock()) manager->deps_.pictureInPicture->setReturnToCallButtonEnabled(false);
  });
}

void Self::alertControllerDidDisappear(orvandakit::AlertController&, bool) {
  deps_.pictureInPicture->setReturnToCallButtonEnabled(true);
}

// The request may have changed or ended while the dialog was up: answer only
// a request that is still pending, with the acknowledgements the dialog now
// shows, never the ones of the record the dialog was first built from.
void Self::acceptContributorTransition() {
  auto device = deps_.meeting->localDevice();
  if (!device || !contributor_request::isJoinedViewerWithPendingContributorRequest(*device)) {
    EUK_LOG_INFO("LocalParticipantMeetingRoleTransitionManager: contributor request is no longer pending");
    return;
  }
  reportImpression(kAcceptChosen);
  std::weak_ptr<Self> weak = shared_from_this();
  auto answer = deps_.meeting->respondToRoleChangeRequest(
      true, device->role_change_request().requester_meeting_device_id(), zintra::rtc::meetings::v1::CONTRIBUTOR,
      contributor_request::pendingAcknowledgements(*device));
  answer.then(platform::dispatch::DispatchQueue::main(), [weak](const Void&) {
    if (auto manager = weak.lock()) manager->reportImpression(kApprovalSucceeded);
  });
  answer.catchError(platform::dispatch::DispatchQueue::main(), [weak](const Error&) {
    if (auto manager = weak.lock()) {
      manager->reportImpression(kApprovalFailed);
      manager->showSnackbar(Strings::MeetingRoleChange::defaultAcceptFailureMessage());
    }
  });
}

void Self::declineContributorTransition(const DeviceRecordRef& device) {
  reportImpression(kDeclineConfirmed);
  std::weak_ptr<Self> weak = shared_from_this();
  auto answer = deps_.meeting->respondToRoleChangeRequest(
      false, device->role_change_request().requester_meeting_device_id(), zintra::rtc::meetings::v1::CONTRIBUTOR, {});
  answer.then(platform::dispatch::DispatchQueue::main(), [weak](const Void&) {
    if (auto manager = weak.lock()) {
      manager->reportImpression(kDeclineSucceeded);
      manager->showSnackbar(Strings::MeetingRoleChange::contributorTransitionDeclinedMessage());
    }
  });
  answer.catchError(platform::dispatch::DispatchQueue::main(), [weak](const Error&) {
    if (auto manager = weak.lock()) {
      manager->reportImpression(kDeclineFailed);
      manager->showSnackbar(Strings::MeetingRoleChange::defaultDeclineFailureMessage());
    }
  });
}

void Self::showSnackbar(const std::string& message) {
  if (deps_.snackbars) deps_.snackbars->showSnackbarForMessage(message, kSnackbarCategory);
}

void Self::reportImpression(int32_t code) {
  if (deps_.impressions) deps_.impressions->reportImpression(code);
}
