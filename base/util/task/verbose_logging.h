#pragma once

#include <string_view>

namespace util {

// Per-file verbose logging, in the manner of a "vmodule" setting: a file's
// level is that of its base name without extension ("StatusBuilder" for
// ".../StatusBuilder.cc"), or the default level (0) when none is set.
// Verbose logging at |level| is on when |level| <= the file's level.
//
// Callers look a file's level up once and cache it per file-name pointer, so
// set levels before the first verbose line of that file.
void SetVerboseLoggingLevel(std::string_view module, int level);
void SetDefaultVerboseLoggingLevel(int level);
int VerboseLoggingLevelForFile(std::string_view file);

// Cached by |file| pointer; thread-safe.
bool VerboseLoggingEnabled(const char* file, int level);

}  // namespace util
