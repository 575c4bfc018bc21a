#include "qem/QEMMediaTime.h"

#include <chrono>
#include <mutex>

namespace {
std::mutex gMutex;
double gMainEntryTime = 0;
}  // namespace

double QEMCurrentMediaTime() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double QEMRecordMainEntryTime() {
  std::lock_guard lock(gMutex);
  if (gMainEntryTime == 0) gMainEntryTime = QEMCurrentMediaTime();
  return gMainEntryTime;
}

double QEMMainEntryTime() {
  std::lock_guard lock(gMutex);
  return gMainEntryTime;
}

void QEMResetMainEntryTimeForTesting() {
  std::lock_guard lock(gMutex);
  gMainEntryTime = 0;
}
