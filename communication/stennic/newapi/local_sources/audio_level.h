#pragma once

// The 0-9 speech level of a linear audio level (0.0 silence, 1.0 full
// scale), on the same steps as the legacy amplitude scale.
// Pure function; any thread.

namespace stennic {

// Values outside [0, 1] are clamped; NaN counts as silence. Anything above
// 0.001 shows at least level 1.
int LinearToAudioLevel(float level);

}  // namespace stennic
