#pragma once

// Where the local audio level provider reads the audio-processing module's
// statistics: one record per poll whose list of linear levels (0.0 to 1.0)
// covers the audio captured since the previous poll. The session's
// statistics companion implements it over the root's audio-processing
// module; tests give a fake.
// Threading: signalling thread only (the thread that made the source).

#include <vector>

namespace stennic {

struct AudioProcessingMetrics {
  // Linear capture levels; empty when the module reported none.
  std::vector<float> levels;
};

class AudioProcessingMetricsSource {
 public:
  virtual ~AudioProcessingMetricsSource() = default;

  // The empty record when there is no audio-processing module.
  virtual AudioProcessingMetrics GetMetrics() = 0;
};

}  // namespace stennic
