#include "base/init/base_flags.h"

#include <cstdlib>
#include <cstring>

#include "absl/base/internal/raw_logging.h"
#include "absl/container/internal/hashtablez_sampler.h"
#include "absl/strings/ascii.h"
#include "absl/strings/internal/cord_internal.h"
#include "absl/strings/internal/cordz_functions.h"
#include "absl/strings/numbers.h"
#include "absl/synchronization/mutex.h"
#include <mutex>

namespace base {
namespace {

struct FlagState {
  std::mutex mu;  // guards the fields below
  BaseFlags flags;
  int deadlock_mode = 2;
  char debugger_command[1024] = {};
};

FlagState& State() {
  static FlagState* state = [] {
    auto* s = new FlagState;
    std::lock_guard<std::mutex> lock(s->mu);
    s->flags.synch_deadlock_detection =
        DeadlockDetectionFromEnvironment(getenv("ZINTRA_SYNCH_DEADLOCK_DETECTION"));
    s->deadlock_mode = DeadlockDetectionMode(s->flags.synch_deadlock_detection);
    return s;
  }();
  return *state;
}

template <typename T>
void Store(T BaseFlags::*field, T value) {
  FlagState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  s.flags.*field = value;
}

}  // namespace

BaseFlags CurrentBaseFlags() {
  FlagState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.flags;
}

int32_t DeadlockDetectionFromEnvironment(const char* value) {
  int32_t parsed = 0;
  if (value == nullptr) return 2;
  if (!absl::SimpleAtoi(absl::StripAsciiWhitespace(value), &parsed)) return 2;
  return parsed;
}

int DeadlockDetectionMode(int32_t value) {
  if (value <= 0) return 0;
  return value == 1 ? 1 : 2;
}

void SetSynchCheckInvariants(bool enabled) {
  Store(&BaseFlags::synch_check_invariants, enabled);
  absl::EnableMutexInvariantDebugging(enabled);
}

void SetSynchDeadlockDetection(int32_t value) {
  FlagState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  s.flags.synch_deadlock_detection = value;
  s.deadlock_mode = DeadlockDetectionMode(value);
}

int CurrentDeadlockDetectionMode() {
  FlagState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.deadlock_mode;
}

void SetCordzMeanInterval(int32_t interval) {
  Store(&BaseFlags::cordz_mean_interval, interval);
  absl::cord_internal::set_cordz_mean_interval(interval);
}

void SetCopySharingThreshold(int32_t threshold) {
  Store(&BaseFlags::copy_sharing_threshold, threshold);
}

void SetCordStealsFromRvalueStrings(bool enabled) {
  Store(&BaseFlags::cord_steals_from_rvalue_strings, enabled);
}

void SetCordEnableRingBuffer(bool enabled) {
  Store(&BaseFlags::cord_enable_ring_buffer, enabled);
  absl::cord_internal::cord_ring_buffer_enabled.store(enabled, std::memory_order_relaxed);
}

void SetCordShallowSubcords(bool enabled) {
  Store(&BaseFlags::cord_shallow_subcords, enabled);
  absl::cord_internal::shallow_subcords_enabled.store(enabled, std::memory_order_relaxed);
}

void SetCordEnableBtree(bool) {}

void SetHashtablezSampleEnabled(bool enabled) {
  Store(&BaseFlags::hashtablez_sample_enabled, enabled);
  absl::container_internal::SetHashtablezEnabled(enabled);
}

void SetHashtablezSampleParameter(int32_t rate) {
  Store(&BaseFlags::hashtablez_sample_parameter, rate);
  if (rate <= 0) {
    ABSL_RAW_LOG(ERROR, "Invalid hashtablez sample rate: %lld", static_cast<long long>(rate));
    return;
  }
  absl::container_internal::SetHashtablezSampleParameter(rate);
}

void SetHashtablezMaxSamples(int32_t max) {
  Store(&BaseFlags::hashtablez_max_samples, max);
  if (max <= 0) {
    ABSL_RAW_LOG(ERROR, "Invalid hashtablez max samples: %lld", static_cast<long long>(max));
    return;
  }
  absl::container_internal::SetHashtablezMaxSamples(max);
}

void SetPbarenazSampleEnabled(bool enabled) { Store(&BaseFlags::pbarenaz_sample_enabled, enabled); }
void SetPbarenazSampleParameter(int32_t rate) { Store(&BaseFlags::pbarenaz_sample_parameter, rate); }
void SetPbarenazMaxSamples(int32_t max) { Store(&BaseFlags::pbarenaz_max_samples, max); }

void SetProtobufArenaDefaultMaxBlockSize(uint64_t bytes) {
  Store(&BaseFlags::protobuf_arena_default_max_block_size, bytes);
}

void SetDebuggerCommand(std::string_view command) {
  FlagState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  ABSL_RAW_CHECK(command.size() < sizeof(s.debugger_command), "cmd.size() < sizeof(debugger_command)");
  std::memcpy(s.debugger_command, command.data(), command.size());
  s.debugger_command[command.size()] = '\0';
}

std::string DebuggerCommand() {
  FlagState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.debugger_command;
}

void ApplyBaseFlags() {
  const BaseFlags f = CurrentBaseFlags();
  SetSynchCheckInvariants(f.synch_check_invariants);
  SetSynchDeadlockDetection(f.synch_deadlock_detection);
  SetCordzMeanInterval(f.cordz_mean_interval);
  SetCordEnableRingBuffer(f.cord_enable_ring_buffer);
  SetCordShallowSubcords(f.cord_shallow_subcords);
  SetHashtablezSampleEnabled(f.hashtablez_sample_enabled);
  SetHashtablezSampleParameter(f.hashtablez_sample_parameter);
  SetHashtablezMaxSamples(f.hashtablez_max_samples);
}

namespace {
// The values take effect when the program starts, as their hooks are set up.
const bool base_flags_applied = [] {
  ApplyBaseFlags();
  return true;
}();
}  // namespace

}  // namespace base
