#pragma once

// The call-scoped privileges service: maps the local device record's server
// privileges to Privilege cases and publishes the difference whenever the
// meeting (re)joins or the local device record changes. It computes no
// privilege of its own, apart from the livestream rule for audio and video.
// Main queue only.

#include <map>
#include <memory>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "orvandakit/Services/LocalParticipantPrivileges/LocalParticipantPrivileges.h"
#include "orvandakit/Services/LocalParticipantPrivileges/LocalParticipantPrivilegesNeighbours.h"

class LocalParticipantPrivilegesImpl final : public LocalParticipantPrivileges,
                                             public PSObject,
                                             public std::enable_shared_from_this<LocalParticipantPrivilegesImpl> {
 public:
  // Reads the initial privileges (logged, not published) and subscribes.
  static std::shared_ptr<LocalParticipantPrivilegesImpl> create(
      std::shared_ptr<local_participant_privileges_deps::PrivilegesMeeting> meeting);

  bool hasPrivilege(Privilege privilege) const override;
  std::vector<PrivilegeDisabledReason> disabledReasons(Privilege privilege) const override;

  // Publishes PrivilegesChangedEvent when the mapped set differs from the
  // last one taken as published.
  void publishPrivilegesChangedEventIfNeeded();

  explicit LocalParticipantPrivilegesImpl(
      std::shared_ptr<local_participant_privileges_deps::PrivilegesMeeting> meeting);

 private:
  PrivilegeSet currentPrivileges() const;
  std::map<Privilege, std::vector<PrivilegeDisabledReason>> disabledPrivileges() const;
  void subscribe();
  void handleDevicesModified(const class WDFCollectionResourcesModifiedEvent& event);

  const std::shared_ptr<local_participant_privileges_deps::PrivilegesMeeting> meeting_;
  PrivilegeSet oldPrivileges_;
};
