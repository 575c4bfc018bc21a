#pragma once

#include <cstddef>
#include <cstdint>

// Output helpers usable inside a signal handler: plain write(2) calls on
// caller-provided text, no allocation.
namespace QEMCrashSignalSafe {

void writeAll(int fd, const char* data, size_t length);
void writeString(int fd, const char* text);
void writeDecimal(int fd, int64_t value);
void writeHex(int fd, uint64_t value);
// Backslash-escapes '\\', '\n' and '\r' so a value stays on one line.
void writeEscaped(int fd, const char* data, size_t length);
void writeHexBytes(int fd, const unsigned char* data, size_t length);

}  // namespace QEMCrashSignalSafe
