#include "qem/Services/CrashReport/QEMCrashSignalSafe.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

namespace QEMCrashSignalSafe {

void writeAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += n;
    length -= static_cast<size_t>(n);
  }
}

void writeString(int fd, const char* text) { writeAll(fd, text, strlen(text)); }

void writeDecimal(int fd, int64_t value) {
  char buffer[24];
  size_t at = sizeof(buffer);
  const bool negative = value < 0;
  uint64_t magnitude = negative ? static_cast<uint64_t>(-(value + 1)) + 1 : static_cast<uint64_t>(value);
  do {
    buffer[--at] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  if (negative) buffer[--at] = '-';
  writeAll(fd, buffer + at, sizeof(buffer) - at);
}

void writeHex(int fd, uint64_t value) {
  static const char digits[] = "0123456789abcdef";
  char buffer[18];
  size_t at = sizeof(buffer);
  do {
    buffer[--at] = digits[value & 0xf];
    value >>= 4;
  } while (value > 0);
  buffer[--at] = 'x';
  buffer[--at] = '0';
  writeAll(fd, buffer + at, sizeof(buffer) - at);
}

void writeEscaped(int fd, const char* data, size_t length) {
  size_t start = 0;
  for (size_t i = 0; i < length; ++i) {
    const char c = data[i];
    const char* replacement = c == '\\' ? "\\\\" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : nullptr;
    if (!replacement) continue;
    writeAll(fd, data + start, i - start);
    writeAll(fd, replacement, 2);
    start = i + 1;
  }
  writeAll(fd, data + start, length - start);
}

void writeHexBytes(int fd, const unsigned char* data, size_t length) {
  static const char digits[] = "0123456789abcdef";
  char chunk[128];
  size_t used = 0;
  for (size_t i = 0; i < length; ++i) {
    chunk[used++] = digits[data[i] >> 4];
    chunk[used++] = digits[data[i] & 0xf];
    if (used == sizeof(chunk)) {
      writeAll(fd, chunk, used);
      used = 0;
    }
  }
  writeAll(fd, chunk, used);
}

}  // namespace QEMCrashSignalSafe
