#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Services/Participants/ParticipantInterfaces.h"
#include "orvandakit/Services/ParticipantsManager/ManagedParticipant.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerLogging.h"
#include "orvandakit/Services/ParticipantsManager/PartitionedArray.h"

// The single store of one call's participants: by id, by role, the local one
// apart from the remote ones, and the ordered lists from which it computes
// the prioritized list the layouts show first. Changes of a participant's own
// roles made outside the collection are followed by the matching update
// operation, since only the collection's operations clear the cached list.
// Used on the main queue only.
template <typename E>
class ManagedParticipantsCollection final : public ParticipantsCollection<std::shared_ptr<E>> {
  static_assert(std::is_base_of_v<ManagedParticipant, E>, "elements are managed participants");

 public:
  using Ref = std::shared_ptr<E>;
  using Partitioned = PartitionedArray<E>;

  // These roles leave the role map with their holder.
  static inline const ParticipantRoleSet kTrackedRoles = {ParticipantRole::presenting, ParticipantRole::loudest,
                                                          ParticipantRole::local, ParticipantRole::fullScreen,
                                                          ParticipantRole::localPairedRoom};

  ManagedParticipantsCollection(int64_t prioritizedLimit, bool isPairingV1Enabled)
      : prioritizedLimit_(std::max<int64_t>(prioritizedLimit, 0)), isPairingV1Enabled_(isPairingV1Enabled) {}

  int64_t prioritizedLimit() const { return prioritizedLimit_; }
  bool isPairingV1Enabled() const { return isPairingV1Enabled_; }

  // ParticipantsCollection.
  int64_t count() const override { return static_cast<int64_t>(remote_.size()) + (local_ ? 1 : 0); }
  std::vector<Ref> prioritized() const override {
    if (!prioritized_) prioritized_ = makePrioritized();
    return *prioritized_;
  }
  std::optional<Ref> localParticipant() const override {
    return local_ ? std::optional<Ref>(local_) : std::nullopt;
  }
  std::map<ParticipantRole, Ref> participantsByRole() const override { return participantsByRole_; }
  std::vector<Ref> pinned() const override { return pinned_; }

  Ref local() const { return local_; }
  const Partitioned& recent() const { return recent_; }
  const std::vector<Ref>& pairable() const { return pairable_; }
  const std::vector<Ref>& handRaised() const { return handRaised_; }
  int64_t handRaisedCount() const { return static_cast<int64_t>(handRaised_.size()); }
  const std::vector<Ref>& remoteCompanionParticipants() const { return remoteCompanionParticipants_; }
  // Remote participants without video first, then those with video.
  std::vector<Ref> remote() const { return remote_.elements(); }

  Ref participant(ParticipantRole role) const {
    auto found = participantsByRole_.find(role);
    return found == participantsByRole_.end() ? nullptr : found->second;
  }
  Ref participantWithID(const std::string& id) const {
    auto found = participantsByID_.find(id);
    return found == participantsByID_.end() ? nullptr : found->second;
  }
  std::optional<std::string> deferredParticipantID(ParticipantRole role) const {
    auto found = deferredRoleAssignments_.find(role);
    if (found == deferredRoleAssignments_.end()) return std::nullopt;
    return found->second;
  }

  // The caller adds an id only when it is not in the collection yet; an
  // element without an id or with an id already held is refused (false) and
  // the participant already held stays as it is.
  bool add(const Ref& element) {
    if (!element) return false;
    if (element->id().empty() || participantsByID_.contains(element->id())) {
      EUK_LOG_ERROR("ManagedParticipantsCollection: refused a participant without an id or with a known id %@",
                    participants_manager_logging::userData(element->id()));
      return false;
    }
    if (element->has(ParticipantRole::local)) {
      setLocal(element);
    } else {
      remote_.append(element);
      invalidatePrioritized();
      if (element->has(ParticipantRole::companion)) remoteCompanionParticipants_.push_back(element);
    }
    updateHandRaised(element);
    if (element->has(ParticipantRole::pinned)) {
      pinned_.push_back(element);
      invalidatePrioritized();
    }
    if (element->has(ParticipantRole::pairable)) pairable_.push_back(element);
    participantsByID_[element->id()] = element;
    // Every role that waited for this participant is applied, so none is
    // lost when two roles were assigned to it before it arrived.
    std::vector<ParticipantRole> waiting;
    for (const auto& [role, id] : deferredRoleAssignments_) {
      if (id == element->id()) waiting.push_back(role);
    }
    for (ParticipantRole role : waiting) transferRole(role, element);
    return true;
  }

  // The local participant is never removed; unknown ids give nullptr.
  Ref removeParticipant(const std::string& id) {
    Ref participant = participantWithID(id);
    if (!participant || participant->has(ParticipantRole::local)) return nullptr;
    remote_.remove(id);
    invalidatePrioritized();
    recent_.remove(id);
    invalidatePrioritized();
    eraseID(remoteCompanionParticipants_, id);
    eraseID(handRaised_, id);
    eraseID(pinned_, id);
    eraseID(pairable_, id);
    invalidatePrioritized();
    participantsByID_.erase(id);
    for (ParticipantRole role : kTrackedRoles) {
      if (!participant->has(role)) continue;
      participantsByRole_.erase(role);
      invalidatePrioritized();
      participant->removeRole(role);
    }
    return participant;
  }

  // False when nobody has the id yet: the role then waits for that id.
  bool assignRole(ParticipantRole role, const std::string& id) {
    Ref participant = participantWithID(id);
    if (!participant) {
      deferredRoleAssignments_[role] = id;
      return false;
    }
    transferRole(role, participant);
    updateRecent(participant);
    return true;
  }
  bool assignRole(ParticipantRole role, const Ref& element) { return element && assignRole(role, element->id()); }

  // Moves the role from its holder to |element|; does not check membership.
  void transferRole(ParticipantRole role, const Ref& element) {
    if (!element) return;
    Ref previous = participant(role);
    participantsByRole_[role] = element;
    invalidatePrioritized();
    if (previous) previous->removeRole(role);
    element->addRole(role);
    deferredRoleAssignments_.erase(role);
  }

  // A role waiting for an id keeps waiting.
  bool unassignRole(ParticipantRole role) {
    Ref previous = participant(role);
    participantsByRole_.erase(role);
    invalidatePrioritized();
    if (!previous) return false;
    previous->removeRole(role);
    return true;
  }

  void updatePinned(const Ref& element) {
    if (!element || !participantsByID_.contains(element->id())) return;
    eraseID(pinned_, element->id());
    if (element->has(ParticipantRole::pinned)) pinned_.push_back(element);
    invalidatePrioritized();
  }

  void updatePartition(const Ref& element) {
    recent_.update(element);
    invalidatePrioritized();
    remote_.update(element);
    invalidatePrioritized();
  }

  // The most recently raised hand comes first. No membership check.
  void updateHandRaised(const Ref& element) {
    if (!element) return;
    eraseID(handRaised_, element->id());
    if (element->has(ParticipantRole::handRaised)) handRaised_.insert(handRaised_.begin(), element);
    invalidatePrioritized();
  }

  void updateRecent(const Ref& element) {
    if (!element || !element->has(ParticipantRole::loudest)) return;
    recent_.append(element);
    invalidatePrioritized();
  }

  void markPassiveViewer(const Ref& element) {
    if (!element || !participantsByID_.contains(element->id()) || element->has(ParticipantRole::passiveViewer)) return;
    element->addRole(ParticipantRole::passiveViewer);
    invalidatePrioritized();
  }

  void unmarkPassiveViewer(const Ref& element) {
    if (!element || !participantsByID_.contains(element->id()) || !element->has(ParticipantRole::passiveViewer)) {
      return;
    }
    element->removeRole(ParticipantRole::passiveViewer);
    invalidatePrioritized();
  }

  void setParticipantsByRole(std::map<ParticipantRole, Ref> byRole) {
    participantsByRole_ = std::move(byRole);
    invalidatePrioritized();
  }
  void setLocal(Ref local) {
    if (local) {
      participantsByRole_[ParticipantRole::local] = local;
    } else {
      participantsByRole_.erase(ParticipantRole::local);
    }
    local_ = std::move(local);
    invalidatePrioritized();
  }
  void setRecent(Partitioned recent) {
    recent_ = std::move(recent);
    invalidatePrioritized();
  }
  void setPinned(std::vector<Ref> pinned) {
    pinned_ = std::move(pinned);
    invalidatePrioritized();
  }
  void setHandRaised(std::vector<Ref> handRaised) {
    handRaised_ = std::move(handRaised);
    invalidatePrioritized();
  }
  void setPairable(std::vector<Ref> pairable) { pairable_ = std::move(pairable); }
  void setRemoteCompanionParticipants(std::vector<Ref> companions) {
    remoteCompanionParticipants_ = std::move(companions);
  }

  void invalidatePrioritized() { prioritized_.reset(); }

 private:
  // Collects at most |limit| distinct participants in the order offered.
  class PriorityAccumulator {
   public:
    explicit PriorityAccumulator(int64_t limit) : limit_(static_cast<size_t>(limit)) {}

    void add(const Ref& element) {
      if (!element || prioritized_.size() >= limit_) return;
      if (!ids_.insert(element->id()).second) return;
      prioritized_.push_back(element);
    }
    // Looks only at the last |limit| members, taken from the last backwards.
    void addSequence(const std::vector<Ref>& sequence) {
      const size_t window = std::min(limit_, sequence.size());
      for (size_t i = 0; i < window; ++i) add(sequence[sequence.size() - 1 - i]);
    }
    std::vector<Ref> result() && { return std::move(prioritized_); }

   private:
    size_t limit_;
    std::unordered_set<std::string> ids_;
    std::vector<Ref> prioritized_;
  };

  // Passive viewers and companions without their own video are shown only
  // when something else puts them forward.
  static bool isEligibleByActivity(const E& element) {
    const ParticipantRoleSet roles = element.roles();
    if (roles.contains(ParticipantRole::passiveViewer)) return false;
    return !(roles.contains(ParticipantRole::companion) && !roles.contains(ParticipantRole::video));
  }

  static std::vector<Ref> eligible(const std::vector<Ref>& elements) {
    std::vector<Ref> kept;
    for (const Ref& element : elements) {
      if (isEligibleByActivity(*element)) kept.push_back(element);
    }
    return kept;
  }

  static std::vector<Ref> reversed(std::vector<Ref> elements) {
    std::reverse(elements.begin(), elements.end());
    return elements;
  }

  // A companion without video paired with a room is represented by the room.
  static bool isRepresentedByRoom(const E& element) {
    const ParticipantRoleSet roles = element.roles();
    const auto room = element.pairedRoomDeviceID();
    return roles.contains(ParticipantRole::companion) && !roles.contains(ParticipantRole::video) && room &&
           !room->empty();
  }

  std::vector<Ref> handRaisedWithRoomsForCompanions() const {
    std::vector<Ref> working;
    for (const Ref& element : handRaised_) {
      if (!isRepresentedByRoom(*element)) working.push_back(element);
    }
    for (const Ref& room : pairable_) {
      for (const std::string& childID : room->childParticipantIDs()) {
        Ref child = participantWithID(childID);
        if (child && child->has(ParticipantRole::handRaised)) {
          working.insert(working.begin(), room);
          break;
        }
      }
    }
    return working;
  }

  std::vector<Ref> makePrioritized() const {
    PriorityAccumulator accumulator(prioritizedLimit_);
    accumulator.addSequence(reversed(pinned_));
    accumulator.add(participant(ParticipantRole::fullScreen));
    accumulator.add(participant(ParticipantRole::presenting));
    accumulator.add(participant(ParticipantRole::loudest));
    accumulator.addSequence(reversed(isPairingV1Enabled_ ? handRaisedWithRoomsForCompanions() : handRaised_));
    accumulator.addSequence(eligible(recent_.elements()));
    accumulator.addSequence(eligible(remote_.elements()));
    return std::move(accumulator).result();
  }

  static void eraseID(std::vector<Ref>& list, const std::string& id) {
    std::erase_if(list, [&](const Ref& member) { return member->id() == id; });
  }

  const int64_t prioritizedLimit_;
  std::unordered_map<std::string, Ref> participantsByID_;
  const bool isPairingV1Enabled_;
  std::map<ParticipantRole, Ref> participantsByRole_;
  // Ordered by role, so waiting roles are applied in role order.
  std::map<ParticipantRole, std::string> deferredRoleAssignments_;
  mutable std::optional<std::vector<Ref>> prioritized_;
  Ref local_;
  Partitioned recent_;
  std::vector<Ref> pinned_;
  std::vector<Ref> pairable_;
  std::vector<Ref> handRaised_;
  std::vector<Ref> remoteCompanionParticipants_;
  Partitioned remote_;
};
