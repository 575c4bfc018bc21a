#pragma once

// Process start-up of the native base: runs the module initialisers in
// dependency order, between the two flag-parsing phase markers. The base's
// own settings keep no flag names, so there is nothing to parse by name.

#include "absl/status/status.h"

namespace base {

// Runs once per process; a second call fails with a failed precondition.
absl::Status InitZintra();

// Phases seen by the "command_line_flags_parsing" and
// "command_line_flags_parsed" markers.
bool DoingCommandLineFlagsParsing();
bool AfterCommandLineFlagsParsing();

}  // namespace base
