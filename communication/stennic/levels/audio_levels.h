#pragma once

// Audio-level arithmetic of the media session: the poll period the options
// may choose, the 0-9 speech-level scale from amplitudes, RTP levels and
// linear levels, and the decay that lets a silent speaker fade (9, 6, 4, 3,
// 2, 1, 0) instead of dropping.
// Pure functions; any thread.

#include <api/units/time_delta.h>

#include <cstdint>

namespace stennic {

inline constexpr webrtc::TimeDelta kMinAudioMonitorPoll = webrtc::TimeDelta::Millis(100);

// The audio-level poll period for the option value |millis|: the divisors of
// one second from 100 ms up (100, 125, 200, 250, 500, 1000) are kept, any
// other value (from the server, so never trusted) becomes 100 ms, logged.
webrtc::TimeDelta AudioPollPeriodFromOption(int32_t millis);

// A legacy audio level (amplitude, 0-32767) on the 0-9 scale.
int AudioLevelToScale(int level);

// An RTP header audio level in -dBov (0 loudest, 127 silence) on the 0-9
// scale; values past 127 count as silence.
int RtpAudioLevelToScale(int dbov);

// A linear audio level (0.0 silence, 1.0 full scale) on the 0-9 scale.
// Values outside [0, 1] are clamped; NaN counts as silence. Anything above
// 0.001 shows at least level 1.
int LinearToAudioLevel(float level);

// The level to store after |previous| when the poll reports |reported|:
// with |decay| it falls by at most a quarter per poll (truncated).
int DecayedAudioLevel(int previous, int reported, bool decay);

}  // namespace stennic
