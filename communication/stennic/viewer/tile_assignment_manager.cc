#include "communication/stennic/viewer/tile_assignment_manager.h"

#include <rtc_base/logging.h>

#include "absl/container/flat_hash_set.h"

namespace stennic {

void TileAssignmentManager::OnVideoAssignmentUpdate(int64_t version,
                                                    const communication::media::viewer::VideoAssignment& assignment) {
  if (version_ >= version) {
    RTC_LOG(LS_INFO) << "Ignoring old VideoAssignment update with version: " << version
                     << ", current version: " << version_;
    return;
  }
  RTC_LOG(LS_INFO) << "Processing VideoAssignment update with version: " << version;
  version_ = version;
  ResourceChangeHint hint;
  absl::flat_hash_set<std::string> seen;
  for (const communication::media::viewer::TileAssignment& tile : assignment.tiles()) {
    std::string key = std::to_string(tile.participant_id());
    auto [it, added] = tiles_.try_emplace(key);
    (added ? hint.added : hint.modified).push_back(key);
    // A copy, not a merge: fields now zero must read zero.
    it->second = tile;
    seen.insert(std::move(key));
  }
  for (auto it = tiles_.begin(); it != tiles_.end();) {
    if (seen.contains(it->first)) {
      ++it;
      continue;
    }
    hint.removed.push_back(it->first);
    tiles_.erase(it++);
  }
  if (hint.added.empty() && hint.modified.empty() && hint.removed.empty()) return;
  SignalTileAssignmentsChanged(hint);
}

const communication::media::viewer::TileAssignment* TileAssignmentManager::FindTileAssignment(
    const std::string& key) const {
  auto it = tiles_.find(key);
  return it == tiles_.end() ? nullptr : &it->second;
}

}  // namespace stennic
