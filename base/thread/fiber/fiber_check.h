#pragma once

// Fatal checks of the fiber library: a failed check names the condition and
// the message, then stops the process. They guard programming errors only.

#include "absl/base/internal/raw_logging.h"
#include "absl/base/optimization.h"

// |condition_text| is the condition as the failure message names it.
#define FIBER_CHECK_NAMED(condition, condition_text, message)                        \
  do {                                                                               \
    if (ABSL_PREDICT_FALSE(!(condition))) {                                          \
      ABSL_RAW_LOG(FATAL, "Check %s failed: %s", condition_text, message);           \
    }                                                                                \
  } while (0)
