#include "orvandakit/Services/Participants/ParticipantsComposition.h"

#include <algorithm>

namespace {

std::vector<ParticipantSnapshot> snapshotsOf(const std::vector<ParticipantRef>& participants) {
  std::vector<ParticipantSnapshot> snapshots;
  snapshots.reserve(participants.size());
  for (const auto& participant : participants) {
    if (participant) snapshots.emplace_back(participant);
  }
  return snapshots;
}

std::string arrayDescription(const std::vector<ParticipantSnapshot>& snapshots) {
  std::string text = "[";
  for (size_t i = 0; i < snapshots.size(); ++i) {
    if (i) text += ", ";
    text += snapshots[i].debugDescription();
  }
  return text + "]";
}

}  // namespace

ParticipantsComposition::ParticipantsComposition(int64_t count, const std::vector<ParticipantRef>& prioritized,
                                                 const std::vector<ParticipantRef>& pinned,
                                                 const std::map<ParticipantRole, ParticipantRef>& participantsByRole)
    : count_(count), prioritized_(snapshotsOf(prioritized)), pinned_(snapshotsOf(pinned)) {
  for (const auto& [role, participant] : participantsByRole) {
    if (participant) participantsByRole_.emplace(role, ParticipantSnapshot(participant));
  }
  eligibleParticipantsForVideoTileCount_ = static_cast<int64_t>(prioritized_.size());
  bool localIsPrioritized = std::any_of(prioritized_.begin(), prioritized_.end(),
                                        [](const ParticipantSnapshot& s) { return s.isLocal(); });
  const ParticipantSnapshot* local = roleSnapshot(ParticipantRole::local);
  if (!localIsPrioritized && local && !local->isPassiveViewer()) ++eligibleParticipantsForVideoTileCount_;
}

const ParticipantsComposition& ParticipantsComposition::empty() {
  static const ParticipantsComposition composition(0, {}, {}, {});
  return composition;
}

const ParticipantSnapshot* ParticipantsComposition::roleSnapshot(ParticipantRole role) const {
  auto it = participantsByRole_.find(role);
  return it == participantsByRole_.end() ? nullptr : &it->second;
}

std::optional<ParticipantSnapshot> ParticipantsComposition::localParticipant() const {
  if (const ParticipantSnapshot* local = roleSnapshot(ParticipantRole::local)) return *local;
  return std::nullopt;
}

std::optional<ParticipantSnapshot> ParticipantsComposition::featuredParticipant() const {
  const ParticipantSnapshot* local = roleSnapshot(ParticipantRole::local);
  bool localPresenting = local && local->isPresenting();
  if (localPresenting && pinned_.empty()) return *local;
  if (pinned_.size() == 1) return pinned_.front();
  const ParticipantSnapshot* presenter = roleSnapshot(ParticipantRole::presenting);
  if (presenter && presenter->isPinned()) return *presenter;
  if (localPresenting && eligibleParticipantsForVideoTileCount_ <= 4 && !pinned_.empty()) return pinned_.front();
  return std::nullopt;
}

bool ParticipantsComposition::isLocalParticipantPresenting() const {
  const ParticipantSnapshot* local = roleSnapshot(ParticipantRole::local);
  return local && local->isPresenting();
}

bool ParticipantsComposition::isLocalParticipantMinimized() const {
  const ParticipantSnapshot* local = roleSnapshot(ParticipantRole::local);
  return local && local->isMinimized() && !local->isPinned() && !local->isPresenting() && !local->isFullScreen();
}

bool ParticipantsComposition::isLocalParticipantPassiveViewer() const {
  const ParticipantSnapshot* local = roleSnapshot(ParticipantRole::local);
  return local && local->isPassiveViewer();
}

int64_t ParticipantsComposition::countExcludingLocalPassiveViewer() const {
  return isLocalParticipantPassiveViewer() ? count_ - 1 : count_;
}

bool ParticipantsComposition::operator==(const ParticipantsComposition& other) const {
  return count_ == other.count_ && prioritized_ == other.prioritized_ &&
         participantsByRole_ == other.participantsByRole_ &&
         eligibleParticipantsForVideoTileCount_ == other.eligibleParticipantsForVideoTileCount_ &&
         pinned_ == other.pinned_;
}

std::string ParticipantsComposition::debugDescription() const {
  std::string text = "ParticipantsComposition(count: " + std::to_string(count_) +
                     ", prioritized: " + arrayDescription(prioritized_) + ", pinned: " + arrayDescription(pinned_) +
                     ",\nlocal: ";
  const ParticipantSnapshot* local = roleSnapshot(ParticipantRole::local);
  text += local ? "Optional(" + local->debugDescription() + ")" : "nil";
  text += ", participantsByRole: ";
  if (participantsByRole_.empty()) {
    text += "[:]";
  } else {
    text += "[";
    bool first = true;
    for (const auto& [role, snapshot] : participantsByRole_) {
      if (!first) text += ", ";
      first = false;
      text += std::string(ParticipantRoleCaseName(role)) + ": " + snapshot.debugDescription();
    }
    text += "]";
  }
  return text + ")";
}
