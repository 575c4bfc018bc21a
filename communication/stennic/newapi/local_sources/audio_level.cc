#include "communication/stennic/newapi/local_sources/audio_level.h"

#include <cmath>

namespace stennic {

namespace {

constexpr int kLinearLevelTable[33] = {0, 1, 2, 3, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 7, 7,
                                       7, 7, 8, 8, 8, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};

}  // namespace

int LinearToAudioLevel(float level) {
  // NaN would make the index undefined; treat it (and anything not above 0)
  // as silence.
  if (!(level > 0.0f)) return 0;
  if (level > 1.0f) level = 1.0f;
  int index = static_cast<int>(level * 32.0f);
  if (index == 0 && level > 0.001f) index = 1;
  return kLinearLevelTable[index];
}

}  // namespace stennic
