#include "base/thread/fiber/default_domain.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "absl/base/internal/raw_logging.h"
#include "absl/strings/str_cat.h"
#include "base/thread/fiber/fiber_settings.h"
#include "base/thread/fiber/ordered_scheduler.h"
#include "base/thread/fiber/pthread_domain.h"

namespace thread {
namespace {

constexpr rlim_t kWantedThreadLimit = 0x20000;

base::scheduling::Domain* g_default_domain = nullptr;
OrderedScheduler* g_default_root = nullptr;

void RaiseThreadLimit() {
  rlimit limit;
  if (getrlimit(RLIMIT_NPROC, &limit) != 0) {
    ABSL_RAW_LOG(ERROR, "Unexpected getrlimit() failure %s", strerror(errno));
    return;
  }
  std::optional<rlim_t> raised = RaisedThreadLimit(limit.rlim_cur, limit.rlim_max);
  if (!raised) return;
  limit.rlim_cur = *raised;
  if (setrlimit(RLIMIT_NPROC, &limit) != 0) {
    ABSL_RAW_LOG(ERROR, "Unexpected setrlimit() failure %s", strerror(errno));
  }
}

void CreateDefaultDomain(const FiberDomainStartOptions& options) {
  if (fiber_settings::raise_thread_limit) RaiseThreadLimit();
  long processors = sysconf(_SC_NPROCESSORS_ONLN);
  int32_t concurrency = DefaultDomainConcurrency(
      options.concurrency, fiber_settings::default_concurrency,
      static_cast<int>(std::max<long>(1, processors)));
  int set = int{fiber_settings::fibers_use_futex_domain} +
            int{fiber_settings::fibers_experimental_use_swg_domain} +
            int{fiber_settings::force_pthread_domain};
  if (set > 1) ABSL_RAW_LOG(ERROR, "More than one fiber domain flag set.");
  FiberDomainKind kind = ChooseFiberDomainKind(
      FiberDomainAvailability{UseUmcgDomain(), false, false, false},
      fiber_settings::fibers_use_futex_domain, fiber_settings::fibers_experimental_use_swg_domain,
      fiber_settings::force_pthread_domain);
  std::string scheduler = options.scheduler_name.empty() ? "default" : options.scheduler_name;
  std::string prefix = absl::StrCat(FiberDomainKindName(kind), "-", scheduler);
  ABSL_RAW_LOG(INFO, "%s", FiberInitLogLine(kind, concurrency, prefix).c_str());
  // Only the pthread domain is built; every choice above lands on it here.
  auto* domain = new PthreadDomain(prefix, concurrency);
  g_default_root = new OrderedScheduler(domain);
  g_default_domain = domain;
}

}  // namespace

const char* FiberDomainKindName(FiberDomainKind kind) {
  switch (kind) {
    case FiberDomainKind::kUmcg:
    case FiberDomainKind::kFutex:
      return "futex";
    case FiberDomainKind::kSwg:
      return "swg";
    case FiberDomainKind::kSwitchto:
      return "switchto";
    case FiberDomainKind::kPthread:
      return "pthread";
  }
  return "pthread";
}

bool UseUmcgDomain() { return false; }

FiberDomainKind ChooseFiberDomainKind(const FiberDomainAvailability& available, bool use_futex,
                                      bool use_swg, bool force_pthread) {
  if (available.umcg) return FiberDomainKind::kUmcg;
  if (available.futex && use_futex) return FiberDomainKind::kFutex;
  if (available.swg && use_swg) return FiberDomainKind::kSwg;
  if (available.switchto && !force_pthread) return FiberDomainKind::kSwitchto;
  if (!available.futex || force_pthread) return FiberDomainKind::kPthread;
  return FiberDomainKind::kFutex;
}

std::optional<rlim_t> RaisedThreadLimit(rlim_t soft, rlim_t hard) {
  if (soft >= kWantedThreadLimit || soft == hard) return std::nullopt;
  return std::min(hard, kWantedThreadLimit);
}

int32_t DefaultDomainConcurrency(int32_t option, int32_t setting, int processors) {
  // A domain without slots would never run a fiber: at least one.
  if (option >= 0) return std::max(1, option);
  if (setting >= 0) return std::max(1, setting);
  return processors + processors / 10;
}

std::string FiberInitLogLine(FiberDomainKind kind, int32_t concurrency, const std::string& prefix) {
  return absl::StrCat("Fiber init: default domain = ", FiberDomainKindName(kind),
                      ", concurrency = ", concurrency, ", prefix = ", prefix);
}

base::scheduling::Domain* DefaultFiberDomain(const FiberDomainStartOptions& options) {
  static std::once_flag once;
  std::call_once(once, [&] { CreateDefaultDomain(options); });
  return g_default_domain;
}

base::scheduling::Scheduler* DefaultRootScheduler() {
  DefaultFiberDomain();
  return g_default_root;
}

}  // namespace thread
