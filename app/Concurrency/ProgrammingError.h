#pragma once

namespace vantrel {

// Reports a programming error at fault level (counted by the error handler);
// the caller then carries on with a safe fallback.
void reportProgrammingError(const char* message);

// Logs |message| at fault level and stops the process.
[[noreturn]] void fatalProgrammingError(const char* message);

}  // namespace vantrel
