#pragma once

// The tiles a large-audience viewer currently receives, keyed by the decimal
// text of each tile's participant id. The server pushes the whole set as a
// versioned VideoAssignment; only a version newer than the last applied one
// is taken, and each applied update that changed anything is reported once
// as (added, modified, removed) keys.
// Threading: signalling thread only; the signal fires synchronously inside
// OnVideoAssignmentUpdate, after the map holds the new tiles.

#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "absl/container/flat_hash_map.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"

namespace stennic {

struct ResourceChangeHint {
  std::vector<std::string> added;
  std::vector<std::string> modified;
  std::vector<std::string> removed;
};

class TileAssignmentManager {
 public:
  // Ignores (with a log line) a version not newer than the current one.
  void OnVideoAssignmentUpdate(int64_t version, const communication::media::viewer::VideoAssignment& assignment);

  // Null when |key| has no tile; valid until the next update.
  const communication::media::viewer::TileAssignment* FindTileAssignment(const std::string& key) const;

  int64_t version() const { return version_; }
  size_t size() const { return tiles_.size(); }

  sigslot::signal1<const ResourceChangeHint&> SignalTileAssignmentsChanged;

 private:
  int64_t version_ = std::numeric_limits<int64_t>::min();
  absl::flat_hash_map<std::string, communication::media::viewer::TileAssignment> tiles_;
};

}  // namespace stennic
