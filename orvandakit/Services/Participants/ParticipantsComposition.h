#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "orvandakit/Services/Participants/ParticipantInterfaces.h"
#include "orvandakit/Services/Participants/ParticipantSnapshot.h"

// The whole set of participants as the layouts see it at one moment, and
// which of them, if any, is featured.
class ParticipantsComposition final : public ParticipantsCollection<ParticipantSnapshot> {
 public:
  // Null entries are skipped.
  ParticipantsComposition(int64_t count, const std::vector<ParticipantRef>& prioritized,
                          const std::vector<ParticipantRef>& pinned,
                          const std::map<ParticipantRole, ParticipantRef>& participantsByRole);

  // From a collection of live participants; a collection of anything else
  // does not compile.
  template <typename Collection>
    requires std::convertible_to<typename Collection::Element, ParticipantRef>
  explicit ParticipantsComposition(const Collection& collection)
      : ParticipantsComposition(collection.count(), toRefs(collection.prioritized()), toRefs(collection.pinned()),
                                toRefs(collection.participantsByRole())) {}

  // Count 0, no participants, no roles; built once.
  static const ParticipantsComposition& empty();

  int64_t count() const override { return count_; }
  std::vector<ParticipantSnapshot> prioritized() const override { return prioritized_; }
  std::optional<ParticipantSnapshot> localParticipant() const override;
  std::map<ParticipantRole, ParticipantSnapshot> participantsByRole() const override { return participantsByRole_; }
  std::vector<ParticipantSnapshot> pinned() const override { return pinned_; }
  void setPinned(std::vector<ParticipantSnapshot> pinned) { pinned_ = std::move(pinned); }

  // Participants that may get a video tile: the prioritized ones, plus a
  // local participant outside them unless it only watches.
  int64_t eligibleParticipantsForVideoTileCount() const { return eligibleParticipantsForVideoTileCount_; }

  std::optional<ParticipantSnapshot> featuredParticipant() const;
  bool hasFeaturedParticipant() const { return featuredParticipant().has_value(); }
  bool isLocalParticipantPresenting() const;
  bool isLocalParticipantMinimized() const;
  bool isLocalParticipantPassiveViewer() const;
  int64_t countExcludingLocalPassiveViewer() const;

  bool operator==(const ParticipantsComposition& other) const;
  std::string debugDescription() const;

 private:
  template <typename T>
  static std::vector<ParticipantRef> toRefs(const std::vector<T>& participants) {
    return std::vector<ParticipantRef>(participants.begin(), participants.end());
  }
  template <typename T>
  static std::map<ParticipantRole, ParticipantRef> toRefs(const std::map<ParticipantRole, T>& participants) {
    return std::map<ParticipantRole, ParticipantRef>(participants.begin(), participants.end());
  }

  const ParticipantSnapshot* roleSnapshot(ParticipantRole role) const;

  int64_t count_;
  std::vector<ParticipantSnapshot> prioritized_;
  std::map<ParticipantRole, ParticipantSnapshot> participantsByRole_;
  int64_t eligibleParticipantsForVideoTileCount_;
  std::vector<ParticipantSnapshot> pinned_;
};
