#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The process-wide crash annotations: key/value pairs written into every
// crash report. Writers take a lock; the crash handler reads the table
// without one, so everything lives in fixed storage.
namespace QEMCrashAnnotations {

inline constexpr size_t kMaxKeyLength = 63;
// Values are at most this many bytes; the metric extension is the largest.
inline constexpr size_t kMaxValueLength = 5120;
inline constexpr size_t kCapacity = 48;

enum class SetResult {
  Stored,
  InvalidKey,     // empty, too long, or outside [A-Za-z0-9._-]
  ValueTooLarge,  // more than kMaxValueLength bytes
  Full,           // no free slot
  LockTimeout,    // the table lock was not obtained in time
};

// Text values appear escaped in reports; binary values appear hex-encoded.
SetResult setText(std::string_view key, std::string_view value,
                  std::chrono::milliseconds lockTimeout = std::chrono::milliseconds(100));
SetResult setBinary(std::string_view key, std::string_view bytes,
                    std::chrono::milliseconds lockTimeout = std::chrono::milliseconds(100));
void remove(std::string_view key);
std::optional<std::string> value(std::string_view key);
// Every annotation, binary values as raw bytes.
std::map<std::string, std::string> snapshot();
// For tests.
void clearAll();

// Writes one "annotation" line per entry to |fd|. Async-signal-safe: no
// locks, no allocation.
void writeForCrash(int fd);

}  // namespace QEMCrashAnnotations
