#pragma once

// Adapters from the services the call scope holds to the role-transition
// service's neighbours.

#include <memory>

#include "orvandakit/Services/LocalParticipantMeetingRoleTransitionManager/RoleTransitionNeighbours.h"

class AlertUIService;
class ColorScheme;
class Meeting;
class QEMNavigationService;

namespace role_transition_deps {

std::shared_ptr<RoleTransitionMeeting> makeRoleTransitionMeeting(std::shared_ptr<Meeting> meeting);
std::shared_ptr<ContributorDialogs> makeContributorDialogs(std::shared_ptr<AlertUIService> alerts);
std::shared_ptr<DialogColors> makeDialogColors(std::shared_ptr<ColorScheme> scheme);
// Presents modally (not animated) through the navigation service; the
// navigation's completion is the dialog's appearance.
std::shared_ptr<ModalPresenter> makeModalPresenter(std::shared_ptr<QEMNavigationService> navigation);

}  // namespace role_transition_deps
