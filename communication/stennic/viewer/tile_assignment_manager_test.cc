#include "communication/stennic/viewer/tile_assignment_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtc/testing/LogCapture.h"

namespace stennic {
namespace {

using communication::media::viewer::TileAssignment;
using communication::media::viewer::VideoAssignment;
using Keys = std::vector<std::string>;

struct TileSpec {
  int32_t participant;
  int32_t ssrc;
  uint32_t flags;
};

VideoAssignment TilesOf(const std::vector<TileSpec>& tiles) {
  VideoAssignment assignment;
  for (const TileSpec& t : tiles) {
    TileAssignment* tile = assignment.add_tiles();
    tile->set_tile_id(100 + t.participant);
    tile->set_participant_id(t.participant);
    tile->set_ssrc(t.ssrc);
    tile->set_flags(t.flags);
  }
  return assignment;
}

struct Update {
  int64_t version;
  std::vector<TileSpec> tiles;
};

struct HintSpec {
  Keys added, modified, removed;
};

struct TileCase {
  const char* name;
  std::vector<Update> updates;
  // The hint of each emission, in order.
  std::vector<HintSpec> want_hints;
  int64_t want_version;
  // Stored tile by key: (ssrc) or absent.
  std::vector<std::pair<std::string, std::optional<int32_t>>> want_tiles;
};

class TileRecorder : public sigslot::has_slots<> {
 public:
  void OnChanged(const ResourceChangeHint& hint) { hints.push_back({hint.added, hint.modified, hint.removed}); }
  std::vector<HintSpec> hints;
};

bool operator==(const HintSpec& a, const HintSpec& b) {
  Keys removed_a = a.removed, removed_b = b.removed;
  std::sort(removed_a.begin(), removed_a.end());
  std::sort(removed_b.begin(), removed_b.end());
  return a.added == b.added && a.modified == b.modified && removed_a == removed_b;
}
void PrintTo(const HintSpec& h, std::ostream* os) {
  *os << "{added " << ::testing::PrintToString(h.added) << ", modified " << ::testing::PrintToString(h.modified)
      << ", removed " << ::testing::PrintToString(h.removed) << "}";
}

// Which updates apply, what each reports and what the manager then holds.
TEST(TileAssignmentManagerTest, UpdatesToHintsAndTiles) {
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  const TileCase cases[] = {
      {"the first update applies even at the smallest version plus one",
       {{kMin + 1, {{7, 1, 0}}}},
       {{{"7"}, {}, {}}},
       kMin + 1,
       {{"7", 1}}},
      {"an update at the smallest version is ignored", {{kMin, {{7, 1, 0}}}}, {}, kMin, {{"7", std::nullopt}}},
      {"equal and older versions are ignored",
       {{5, {{7, 1, 0}}}, {5, {{8, 1, 0}}}, {4, {{9, 1, 0}}}},
       {{{"7"}, {}, {}}},
       5,
       {{"7", 1}, {"8", std::nullopt}, {"9", std::nullopt}}},
      {"a later set adds, keeps and removes",
       {{1, {{7, 1, 0}, {9, 2, 0}}}, {2, {{7, 3, 0}, {11, 4, 0}}}},
       {{{"7", "9"}, {}, {}}, {{"11"}, {"7"}, {"9"}}},
       2,
       {{"7", 3}, {"9", std::nullopt}, {"11", 4}}},
      {"an empty set removes every tile",
       {{1, {{7, 1, 0}, {9, 2, 0}}}, {2, {}}},
       {{{"7", "9"}, {}, {}}, {{}, {}, {"7", "9"}}},
       2,
       {{"7", std::nullopt}, {"9", std::nullopt}}},
      {"an empty set on no tiles reports nothing but advances", {{3, {}}}, {}, 3, {}},
      {"the same participant twice: added, then modified; the second tile wins",
       {{1, {{7, 1, 0}, {7, 5, 0}}}},
       {{{"7"}, {"7"}, {}}},
       1,
       {{"7", 5}}},
      {"a tile copy replaces: an ssrc gone to 0 reads 0",
       {{1, {{7, 9, 3}}}, {2, {{7, 0, 0}}}},
       {{{"7"}, {}, {}}, {{}, {"7"}, {}}},
       2,
       {{"7", 0}}},
      {"a negative participant id keys as \"-3\"", {{1, {{-3, 1, 0}}}}, {{{"-3"}, {}, {}}}, 1, {{"-3", 1}}},
  };
  for (const TileCase& c : cases) {
    SCOPED_TRACE(c.name);
    TileAssignmentManager manager;
    TileRecorder recorder;
    manager.SignalTileAssignmentsChanged.connect(&recorder, &TileRecorder::OnChanged);
    for (const Update& u : c.updates) manager.OnVideoAssignmentUpdate(u.version, TilesOf(u.tiles));
    EXPECT_EQ(recorder.hints, c.want_hints);
    EXPECT_EQ(manager.version(), c.want_version);
    for (const auto& [key, ssrc] : c.want_tiles) {
      SCOPED_TRACE(key);
      const TileAssignment* tile = manager.FindTileAssignment(key);
      ASSERT_EQ(tile != nullptr, ssrc.has_value());
      if (tile) {
        EXPECT_EQ(tile->ssrc(), *ssrc);
        EXPECT_EQ(std::to_string(tile->participant_id()), key);
      }
    }
  }
}

TEST(TileAssignmentManagerTest, IgnoredUpdateNamesBothVersions) {
  platform::rtc::LogCapture log;
  TileAssignmentManager manager;
  manager.OnVideoAssignmentUpdate(5, TilesOf({{7, 1, 0}}));
  manager.OnVideoAssignmentUpdate(4, TilesOf({}));
  EXPECT_TRUE(log.Contains("Processing VideoAssignment update with version: 5")) << log.text();
  EXPECT_TRUE(log.Contains("Ignoring old VideoAssignment update with version: 4, current version: 5")) << log.text();
  EXPECT_NE(manager.FindTileAssignment("7"), nullptr);
}

}  // namespace
}  // namespace stennic
