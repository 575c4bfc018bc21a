#include "communication/stennic/levels/audio_levels.h"

#include <rtc_base/logging.h>

#include <algorithm>
#include <cmath>

namespace stennic {

namespace {

constexpr int kAudioLevelScaleTable[33] = {0, 1, 2, 3, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 7, 7,
                                           7, 7, 8, 8, 8, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};

}  // namespace

webrtc::TimeDelta AudioPollPeriodFromOption(int32_t millis) {
  const int64_t one_second = 1000;
  if (millis >= kMinAudioMonitorPoll.ms() && millis <= one_second && one_second % millis == 0) {
    return webrtc::TimeDelta::Millis(millis);
  }
  RTC_LOG(LS_WARNING) << "Audio poll period " << millis << " ms does not divide one second; using "
                      << kMinAudioMonitorPoll.ms() << " ms.";
  return kMinAudioMonitorPoll;
}

int AudioLevelToScale(int level) {
  const int masked = level & 0x7FFF;
  const int index = (masked >= 251 && masked <= 999) ? 1 : masked / 1000;
  return kAudioLevelScaleTable[index];
}

int RtpAudioLevelToScale(int dbov) {
  int amplitude = 0;
  if (dbov <= 126) {
    const double linear = 300000.0 * std::pow(10.0, -std::max(dbov, 0) / 20.0);
    amplitude = static_cast<int>(std::min(linear, 32767.0));
  }
  return AudioLevelToScale(amplitude);
}

int LinearToAudioLevel(float level) {
  // NaN would make the index undefined; treat it (and anything not above 0)
  // as silence.
  if (!(level > 0.0f)) return 0;
  if (level > 1.0f) level = 1.0f;
  int index = static_cast<int>(level * 32.0f);
  if (index == 0 && level > 0.001f) index = 1;
  return kAudioLevelScaleTable[index];
}

int DecayedAudioLevel(int previous, int reported, bool decay) {
  if (!decay) return reported;
  const int floor = static_cast<int>(static_cast<double>(previous) * 0.75);
  return std::max(reported, floor);
}

}  // namespace stennic
