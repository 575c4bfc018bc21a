#include "orvandakit/Common/CallUtilities/Diagnostics.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <system_error>

namespace {
std::atomic<bool> automationRun{false};
}  // namespace

double Diagnostics::physicalMemoryMB() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<double>(pages) * static_cast<double>(pageSize) / 1024.0 / 1024.0;
}

bool Diagnostics::isAppExtension() {
  std::error_code ec;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return false;
  return executable.parent_path().extension() == ".appex";
}

bool Diagnostics::isAutomationRun() { return automationRun.load(); }
void Diagnostics::setAutomationRun(bool value) { automationRun.store(value); }
