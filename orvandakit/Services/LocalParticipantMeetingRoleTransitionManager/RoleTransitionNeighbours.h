#pragma once

// What the role-transition service needs of the services around it, in the
// narrow form it uses them. The call scope binds adapters (see
// RoleTransitionAdapters.h); tests bind fakes. Main queue only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Async/Promise.h"
#include "app/Async/Void.h"
#include "app/PubSub/PSPublisher.h"
#include "orvandakit/UI/AlertUIService/AlertController.h"
#include "platform/ui/Color.h"
#include "platform/ui/text/AttributedString.h"

class ImpressionReporter;
class QEMSnackbarManager;
namespace zintra::rtc::meetings::v1 {
class MeetingDevice;
}

namespace role_transition_deps {

using DeviceRecord = zintra::rtc::meetings::v1::MeetingDevice;
using DeviceRecordRef = std::shared_ptr<const DeviceRecord>;
using Dialog = orvandakit::AlertController::Ptr;

class RoleTransitionMeeting {
 public:
  virtual ~RoleTransitionMeeting() = default;
  virtual DeviceRecordRef localDevice() const = 0;
  // Publishes WDFCollectionResourcesModifiedEvent; null without collections.
  virtual std::shared_ptr<PSPublisher> deviceCollection() const = 0;
  virtual Promise<Void> respondToRoleChangeRequest(bool approve, const std::string& requesterMeetingDeviceID,
                                                   int32_t requestedMeetingRole,
                                                   const std::vector<int32_t>& ackOperationTypes) = 0;
};

// The alert service's two contributor dialogs.
class ContributorDialogs {
 public:
  virtual ~ContributorDialogs() = default;
  virtual Dialog makeRequestDialog(const platform::ui::AttributedString& message,
                                   const platform::ui::AlertAction::Ptr& accept,
                                   const platform::ui::AlertAction::Ptr& decline) = 0;
  virtual Dialog makeDeclineConfirmationDialog(const platform::ui::AlertAction::Ptr& decline,
                                               const platform::ui::AlertAction::Ptr& cancel) = 0;
};

class ModalPresenter {
 public:
  virtual ~ModalPresenter() = default;
  // |didAppear| runs once the dialog is on screen.
  virtual void presentModally(const Dialog& dialog, std::function<void()> didAppear) = 0;
};

class PictureInPicture {
 public:
  virtual ~PictureInPicture() = default;
  virtual void setReturnToCallButtonEnabled(bool enabled) = 0;
};

class DialogColors {
 public:
  virtual ~DialogColors() = default;
  virtual platform::ui::Color primaryTextColor() const = 0;
  virtual platform::ui::Color streamingIndicatorTextColor() const = 0;
};

class Experiments {
 public:
  virtual ~Experiments() = default;
  virtual bool isAckFallbackEnabled() const = 0;
};

// The call context's stream of unrecognised streamings for this call.
class UnrecognizedStreamings {
 public:
  virtual ~UnrecognizedStreamings() = default;
  // Calls |onValue| for every value until the returned token is released;
  // null when the call has no call context.
  virtual std::shared_ptr<void> observe(std::function<void()> onValue) = 0;
};

struct Dependencies {
  std::shared_ptr<RoleTransitionMeeting> meeting;
  // Publishes LocalParticipantPassiveViewerRoleChangedEvent.
  std::shared_ptr<PSPublisher> participantsManager;
  std::shared_ptr<ContributorDialogs> dialogs;
  std::shared_ptr<ModalPresenter> presenter;
  std::shared_ptr<PictureInPicture> pictureInPicture;
  std::shared_ptr<QEMSnackbarManager> snackbars;
  std::shared_ptr<ImpressionReporter> impressions;
  std::shared_ptr<DialogColors> colors;
  std::shared_ptr<Experiments> experiments;
  std::shared_ptr<UnrecognizedStreamings> unrecognizedStreamings;  // may be null
};

}  // namespace role_transition_deps
