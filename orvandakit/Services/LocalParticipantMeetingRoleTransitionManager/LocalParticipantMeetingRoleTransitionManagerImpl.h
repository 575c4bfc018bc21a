#pragma once

// The call-scoped role-transition service. It changes no media, mute or
// privilege state: once the server applies an answer, the new role reaches
// the client through the device record. Main queue only; it never closes a
// dialog itself (the alert closes when one of its actions is chosen).

#include <memory>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "orvandakit/Services/LocalParticipantMeetingRoleTransitionManager/LocalParticipantMeetingRoleTransitionManager.h"
#include "orvandakit/Services/LocalParticipantMeetingRoleTransitionManager/RoleTransitionNeighbours.h"

class WDFCollectionResourcesModifiedEvent;

class LocalParticipantMeetingRoleTransitionManagerImpl final
    : public LocalParticipantMeetingRoleTransitionManager,
      public orvandakit::AlertControllerDelegate,
      public PSObject,
      public std::enable_shared_from_this<LocalParticipantMeetingRoleTransitionManagerImpl> {
 public:
  // Stores the dependencies; subscribes to nothing yet.
  explicit LocalParticipantMeetingRoleTransitionManagerImpl(role_transition_deps::Dependencies deps);

  void startObservingRoleChanges() override;
  void recheckMeetingRoleChange() override;

  void alertControllerDidDisappear(orvandakit::AlertController& alert, bool animated) override;

 private:
  void checkMeetingRoleChange();
  platform::ui::AttributedString contributorTransitionMessage(const role_transition_deps::DeviceRecord& device) const;
  void showContributorTransitionDialog();
  void showDeclineContributorTransitionDialog();
  void acceptContributorTransition();
  void declineContributorTransition(const role_transition_deps::DeviceRecordRef& device);
  void present(const role_transition_deps::Dialog& dialog);
  void handleDevicesModified(const WDFCollectionResourcesModifiedEvent& event);
  void showSnackbar(const std::string& message);
  void reportImpression(int32_t code);
  bool isAckFallbackEnabled() const;

  const role_transition_deps::Dependencies deps_;
  std::vector<std::shared_ptr<void>> subscriptions_;
  std::weak_ptr<orvandakit::AlertController> contributorTransitionReceivedAlert_;
  std::weak_ptr<orvandakit::AlertController> declineContributorTransitionAlert_;
};
