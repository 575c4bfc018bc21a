#pragma once

// The process-wide default scheduling domain of fiber trees, created once on
// first request: it raises the thread limit, decides the concurrency, picks
// the domain kind, logs the choice and makes the domain with its root
// ordered scheduler. Only the pthread domain exists in this build.

#include <sys/resource.h>

#include <cstdint>
#include <optional>
#include <string>

#include "base/thread/fiber/scheduling.h"

namespace thread {

struct FiberDomainStartOptions {
  std::string scheduler_name;  // empty: "default"
  int32_t concurrency = -1;    // negative: from the settings / processors
};

// Created on the first call (with |options| of that call; later calls'
// options are ignored) and kept for the life of the process.
base::scheduling::Domain* DefaultFiberDomain(const FiberDomainStartOptions& options = {});
base::scheduling::Scheduler* DefaultRootScheduler();

enum class FiberDomainKind { kUmcg, kFutex, kSwg, kSwitchto, kPthread };

// Name used in the log line and the domain prefix.
const char* FiberDomainKindName(FiberDomainKind kind);

// Whether the user-mode concurrency group domain exists (never here).
bool UseUmcgDomain();

struct FiberDomainAvailability {
  bool umcg = false;
  bool futex = false;
  bool swg = false;
  bool switchto = false;
};

// The first matching kind, given what the build offers and the switches.
FiberDomainKind ChooseFiberDomainKind(const FiberDomainAvailability& available, bool use_futex,
                                      bool use_swg, bool force_pthread);

// The new soft limit on threads, or nothing when it stays.
std::optional<rlim_t> RaisedThreadLimit(rlim_t soft, rlim_t hard);

// The option, else the setting, else processors plus a tenth.
int32_t DefaultDomainConcurrency(int32_t option, int32_t setting, int processors);

std::string FiberInitLogLine(FiberDomainKind kind, int32_t concurrency, const std::string& prefix);

}  // namespace thread
