#include "communication/stennic/composite_renderer/speakerutils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtc/testing/LogCapture.h"

namespace stennic {
namespace {

constexpr uint32_t kMarker = 999;

// Entries are (csrc, receive time ms), as the receiver lists them.
std::vector<ContributingSource> SpeakerList(std::vector<std::pair<uint32_t, int64_t>> entries) {
  std::vector<ContributingSource> list;
  for (const auto& [csrc, time] : entries) list.push_back({csrc, time, std::nullopt});
  return list;
}

TEST(SpeakerUtilsTest, OneStreamCorrelatesTheMarkerWithTheSourceBesideIt) {
  const struct {
    const char* name;
    std::vector<std::pair<uint32_t, int64_t>> entries;
    std::optional<uint32_t> want;
    bool warned;
  } cases[] = {
      {"speaker and marker at once", {{7, 1000}, {kMarker, 1000}}, 7u, false},
      {"marker alone", {{kMarker, 1000}}, std::nullopt, true},
      {"a run of markers alone", {{kMarker, 1200}, {kMarker, 1000}}, std::nullopt, true},
      {"no marker", {{7, 1000}, {8, 900}}, std::nullopt, false},
      {"empty", {}, std::nullopt, false},
      {"an older source behind the marker", {{kMarker, 1000}, {7, 500}}, 7u, false},
      {"the newest source in front of the marker wins", {{8, 1100}, {7, 1000}, {kMarker, 1000}}, 8u, false},
      {"a source older than the marker ends the scan", {{8, 900}, {7, 1000}, {kMarker, 1000}}, 7u, false},
      // A run of markers takes its time from its front-most entry.
      {"marker run, newer front", {{8, 1050}, {kMarker, 1100}, {kMarker, 1000}, {7, 900}}, 7u, false},
      {"marker run, older front", {{8, 1050}, {kMarker, 1000}, {kMarker, 1100}, {7, 900}}, 8u, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::rtc::LogCapture log(rtc::LS_WARNING);
    ContributingSourcesMap sources;
    sources[1] = SpeakerList(c.entries);
    EXPECT_EQ(FindLoudestSpeakerCsrc(sources, kMarker), c.want);
    EXPECT_EQ(log.Contains("We found the loudest_speaker_csrc (999) but no other CSRC arrived with it. "
                           "We cannot correlate this to an actual stream."),
              c.warned);
  }
}

TEST(SpeakerUtilsTest, TheStreamWithTheLatestMarkerWinsAndTiesKeepTheFirst) {
  ContributingSourcesMap sources;
  sources[1] = SpeakerList({{7, 1000}, {kMarker, 1000}});
  sources[2] = SpeakerList({{8, 2000}, {kMarker, 2000}});
  sources[3] = SpeakerList({{9, 3000}});  // no marker
  sources[4] = SpeakerList({{kMarker, 4000}});  // marker alone: no result
  sources[5] = {};
  EXPECT_EQ(FindLoudestSpeakerCsrc(sources, kMarker), 8u);

  ContributingSourcesMap tied;
  tied[1] = SpeakerList({{7, 1000}, {kMarker, 1000}});
  tied[2] = SpeakerList({{8, 1000}, {kMarker, 1000}});
  const uint32_t first_ssrc = tied.begin()->first;
  EXPECT_EQ(FindLoudestSpeakerCsrc(tied, kMarker), first_ssrc == 1 ? 7u : 8u);

  EXPECT_EQ(FindLoudestSpeakerCsrc({}, kMarker), std::nullopt);
}

}  // namespace
}  // namespace stennic
