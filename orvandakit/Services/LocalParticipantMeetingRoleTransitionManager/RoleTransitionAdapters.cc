#include "orvandakit/Services/LocalParticipantMeetingRoleTransitionManager/RoleTransitionAdapters.h"

#include "accounts/core/Navigation/OIVNavigationOptions.h"
#include "orvandakit/Common/UI/ColorScheme/ColorScheme.h"
#include "orvandakit/UI/AlertUIService/AlertUIService.h"
#include "orvandakit/VoskKitShim/API/Meeting.h"
#include "qem/Services/Navigation/QEMNavigationServices.h"
#include "voskkit/Signaling/WDFCollections.h"

namespace role_transition_deps {
namespace {

class MeetingAdapter final : public RoleTransitionMeeting {
 public:
  explicit MeetingAdapter(std::shared_ptr<Meeting> meeting) : meeting_(std::move(meeting)) {}
  DeviceRecordRef localDevice() const override { return meeting_->localDevice(); }
  std::shared_ptr<PSPublisher> deviceCollection() const override {
    auto collections = meeting_->collections();
    return collections ? collections->deviceCollection() : nullptr;
  }
  Promise<Void> respondToRoleChangeRequest(bool approve, const std::string& requesterMeetingDeviceID,
                                           int32_t requestedMeetingRole,
                                           const std::vector<int32_t>& ackOperationTypes) override {
    return meeting_->respondToRoleChangeRequest(approve, requesterMeetingDeviceID, requestedMeetingRole,
                                                ackOperationTypes);
  }

 private:
  const std::shared_ptr<Meeting> meeting_;
};

class AlertDialogs final : public ContributorDialogs {
 public:
  explicit AlertDialogs(std::shared_ptr<AlertUIService> alerts) : alerts_(std::move(alerts)) {}
  Dialog makeRequestDialog(const platform::ui::AttributedString& message, const platform::ui::AlertAction::Ptr& accept,
                           const platform::ui::AlertAction::Ptr& decline) override {
    return alerts_->makeContributorRequestAlert(message, accept, decline);
  }
  Dialog makeDeclineConfirmationDialog(const platform::ui::AlertAction::Ptr& decline,
                                       const platform::ui::AlertAction::Ptr& cancel) override {
    return alerts_->makeContributorDeclineConfirmationAlert(decline, cancel);
  }

 private:
  const std::shared_ptr<AlertUIService> alerts_;
};

class SchemeColors final : public DialogColors {
 public:
  explicit SchemeColors(std::shared_ptr<ColorScheme> scheme) : scheme_(std::move(scheme)) {}
  platform::ui::Color primaryTextColor() const override { return colorOf(scheme_->primaryTextColor()); }
  platform::ui::Color streamingIndicatorTextColor() const override {
    return colorOf(scheme_->streamingIndicatorText());
  }

 private:
  static platform::ui::Color colorOf(const ColorScheme::ColorRef& color) {
    return color ? *color : platform::ui::Color::black();
  }
  const std::shared_ptr<ColorScheme> scheme_;
};

class NavigationPresenter final : public ModalPresenter {
 public:
  explicit NavigationPresenter(std::shared_ptr<QEMNavigationService> navigation)
      : navigation_(std::move(navigation)) {}
  void presentModally(const Dialog& dialog, std::function<void()> didAppear) override {
    auto options = OIVNavigationOptions::create(OIVNavigationOptionValueNotSet, OIVNavigationOptionValueYes, {}, {},
                                                std::move(didAppear));
    navigation_->navigateToViewController(dialog, options);
  }

 private:
  const std::shared_ptr<QEMNavigationService> navigation_;
};

}  // namespace

std::shared_ptr<RoleTransitionMeeting> makeRoleTransitionMeeting(std::shared_ptr<Meeting> meeting) {
  return meeting ? std::make_shared<MeetingAdapter>(std::move(meeting)) : nullptr;
}
std::shared_ptr<ContributorDialogs> makeContributorDialogs(std::shared_ptr<AlertUIService> alerts) {
  return alerts ? std::make_shared<AlertDialogs>(std::move(alerts)) : nullptr;
}
std::shared_ptr<DialogColors> makeDialogColors(std::shared_ptr<ColorScheme> scheme) {
  return scheme ? std::make_shared<SchemeColors>(std::move(scheme)) : nullptr;
}
std::shared_ptr<ModalPresenter> makeModalPresenter(std::shared_ptr<QEMNavigationService> navigation) {
  return navigation ? std::make_shared<NavigationPresenter>(std::move(navigation)) : nullptr;
}

}  // namespace role_transition_deps
