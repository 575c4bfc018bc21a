#pragma once

// The base library's process-wide tuning values. They keep no names in this
// build, so nothing sets them from the command line; each setter applies its
// value at once (as a change hook would), and the defaults are applied when
// the program starts.

#include <cstdint>
#include <string>
#include <string_view>

namespace base {

struct BaseFlags {
  bool synch_check_invariants = false;
  int32_t synch_deadlock_detection = 2;
  int32_t cordz_mean_interval = 50000;
  int32_t copy_sharing_threshold = 512;
  bool cord_steals_from_rvalue_strings = false;
  bool cord_enable_ring_buffer = false;
  bool cord_shallow_subcords = false;
  bool hashtablez_sample_enabled = true;
  int32_t hashtablez_sample_parameter = 1024;
  int32_t hashtablez_max_samples = 1048576;
  bool pbarenaz_sample_enabled = true;
  int32_t pbarenaz_sample_parameter = 1024;
  int32_t pbarenaz_max_samples = 1048576;
  uint64_t protobuf_arena_default_max_block_size = 32768;
};

// A snapshot of the current values.
BaseFlags CurrentBaseFlags();

// The deadlock-detection default: the environment value read as an integer
// (surrounding white space ignored), 2 when unset or unreadable.
int32_t DeadlockDetectionFromEnvironment(const char* value);
// 0 (value <= 0), 1 (value 1) or 2 (otherwise).
int DeadlockDetectionMode(int32_t value);

void SetSynchCheckInvariants(bool enabled);
// Stored and mapped to a mode; the mode changes nothing in this system.
void SetSynchDeadlockDetection(int32_t value);
int CurrentDeadlockDetectionMode();
void SetCordzMeanInterval(int32_t interval);
void SetCopySharingThreshold(int32_t threshold);
void SetCordStealsFromRvalueStrings(bool enabled);
void SetCordEnableRingBuffer(bool enabled);
void SetCordShallowSubcords(bool enabled);
// Accepted and ignored (a retired setting).
void SetCordEnableBtree(bool enabled);
void SetHashtablezSampleEnabled(bool enabled);
// A value <= 0 is refused with an error log.
void SetHashtablezSampleParameter(int32_t rate);
// 0 (or less) is refused with an error log.
void SetHashtablezMaxSamples(int32_t max);
void SetPbarenazSampleEnabled(bool enabled);
void SetPbarenazSampleParameter(int32_t rate);
void SetPbarenazMaxSamples(int32_t max);
// The default maximum block size for protocol-buffer arenas made by this
// process.
void SetProtobufArenaDefaultMaxBlockSize(uint64_t bytes);

// Kept in a fixed buffer of 1,024 bytes; 1,024 characters or more is fatal.
void SetDebuggerCommand(std::string_view command);
std::string DebuggerCommand();

// Applies every current value (done once at start-up).
void ApplyBaseFlags();

}  // namespace base
