#include "qem/Services/CrashReport/QEMCrashSignalHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <random>

#include "platform/storage/DataRoot.h"
#include "qem/Services/CrashReport/QEMCrashAnnotations.h"
#include "qem/Services/CrashReport/QEMCrashSignalSafe.h"

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr size_t kAlternateStackSize = 256 * 1024;
constexpr int kMaxFrames = 128;

// Prepared at install time; read by the handler.
char gTemporaryPath[PATH_MAX];
char gReportPath[PATH_MAX];
char gMarkerPath[PATH_MAX];
char gMarkerText[PATH_MAX + 32];
char gReportID[33];
bool gHasMarker = false;

std::atomic<bool> gInstalled{false};
std::atomic<int> gHandlersEntered{0};
std::atomic<bool> gReportDone{false};
struct sigaction gPrevious[kSignalCount];
stack_t gPreviousStack;
void* gAlternateStack = nullptr;

std::mutex& installMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

const char* signalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "UNKNOWN";
  }
}

bool hasFaultAddress(int sig) { return sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE; }

void writeReport(int sig, const siginfo_t* info) {
  using namespace QEMCrashSignalSafe;
  int fd = ::open(gTemporaryPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  writeString(fd, "QEMCrashReport 1\nid: ");
  writeString(fd, gReportID);
  writeString(fd, "\npid: ");
  writeDecimal(fd, ::getpid());
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  writeString(fd, "\ntime: ");
  writeDecimal(fd, now.tv_sec);
  writeString(fd, "\nsignal: ");
  writeDecimal(fd, sig);
  writeString(fd, " ");
  writeString(fd, signalName(sig));
  if (info) {
    writeString(fd, "\ncode: ");
    writeDecimal(fd, info->si_code);
    if (hasFaultAddress(sig)) {
      writeString(fd, "\naddress: ");
      writeHex(fd, reinterpret_cast<uintptr_t>(info->si_addr));
    }
  }
  writeString(fd, "\nthread: ");
  writeDecimal(fd, static_cast<int64_t>(::syscall(SYS_gettid)));
  char threadName[17] = {};
  if (::prctl(PR_GET_NAME, threadName, 0, 0, 0) == 0) {
    writeString(fd, "\nthread-name: ");
    writeEscaped(fd, threadName, strnlen(threadName, 16));
  }
  writeString(fd, "\n");
  QEMCrashAnnotations::writeForCrash(fd);
  writeString(fd, "backtrace:\n");
  void* frames[kMaxFrames];
  int count = ::backtrace(frames, kMaxFrames);
  ::backtrace_symbols_fd(frames, count, fd);
  ::fsync(fd);
  ::close(fd);
  if (::rename(gTemporaryPath, gReportPath) != 0) return;
  if (!gHasMarker) return;
  fd = ::open(gMarkerPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  writeString(fd, gMarkerText);
  ::fsync(fd);
  ::close(fd);
}

void restorePreviousDisposition(int sig) {
  for (size_t i = 0; i < kSignalCount; ++i) {
    if (kSignals[i] != sig) continue;
    struct sigaction previous = gPrevious[i];
    // An ignored fault would only fault again: die of it instead.
    if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) previous.sa_handler = SIG_DFL;
    ::sigaction(sig, &previous, nullptr);
    return;
  }
  ::signal(sig, SIG_DFL);
}

void handleCrash(int sig, siginfo_t* info, void*) {
  const int savedErrno = errno;
  if (gHandlersEntered.fetch_add(1) == 0) {
    writeReport(sig, info);
    gReportDone.store(true);
  } else {
    // Another thread is writing the report: give it time to finish before
    // this thread takes the process down.
    struct timespec pause = {0, 10 * 1000 * 1000};
    for (int i = 0; i < 300 && !gReportDone.load(); ++i) ::nanosleep(&pause, nullptr);
  }
  restorePreviousDisposition(sig);
  errno = savedErrno;
  ::raise(sig);
}

bool copyPath(char* buffer, const std::string& text) {
  if (text.size() + 1 > PATH_MAX) return false;
  memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

std::optional<Error> prepareDestination(const QEMCrashReportDestination& destination) {
  if (destination.directory.empty() || !platform::storage::createPrivateDirectories(destination.directory)) {
    return Error(kQEMCrashHandlerErrorDomain, QEMCrashHandlerErrorDirectory,
                 {{kErrorLocalizedDescriptionKey, std::string("Cannot create the crash report directory.")}});
  }
  const std::string id = QEMCrashNewReportID();
  const std::string reportName = id + destination.reportSuffix;
  const std::string reportPath = (destination.directory / reportName).string();
  const std::string temporaryPath = (destination.directory / ("." + id + ".tmp")).string();
  std::string markerPath;
  if (destination.markerPrefix) markerPath = (destination.directory / (*destination.markerPrefix + id)).string();
  const std::string markerText = "report: " + reportName + "\n";
  if (!platform::storage::isPlainFileName(reportName) ||
      (destination.markerPrefix && !platform::storage::isPlainFileName(*destination.markerPrefix + id)) ||
      !copyPath(gReportPath, reportPath) || !copyPath(gTemporaryPath, temporaryPath) ||
      !copyPath(gMarkerPath, markerPath) || !copyPath(gMarkerText, markerText)) {
    return Error(kQEMCrashHandlerErrorDomain, QEMCrashHandlerErrorPath,
                 {{kErrorLocalizedDescriptionKey, std::string("The crash report path is not usable.")}});
  }
  memcpy(gReportID, id.c_str(), id.size() + 1);
  gHasMarker = destination.markerPrefix.has_value();
  return std::nullopt;
}

void installAlternateStack() {
  if (!gAlternateStack) {
    void* memory = ::mmap(nullptr, kAlternateStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    gAlternateStack = memory;
  }
  stack_t stack = {};
  stack.ss_sp = gAlternateStack;
  stack.ss_size = kAlternateStackSize;
  ::sigaltstack(&stack, &gPreviousStack);
}

}  // namespace

std::string QEMCrashNewReportID() {
  static const char digits[] = "0123456789abcdef";
  std::random_device device;
  std::string id(32, '0');
  for (size_t i = 0; i < id.size(); i += 8) {
    uint32_t bits = device();
    for (size_t j = 0; j < 8; ++j, bits >>= 4) id[i + j] = digits[bits & 0xf];
  }
  return id;
}

const std::vector<int>& QEMCrashSignalHandler::handledSignals() {
  static const std::vector<int> signals(std::begin(kSignals), std::end(kSignals));
  return signals;
}

std::optional<Error> QEMCrashSignalHandler::install(const QEMCrashReportDestination& destination) {
  std::lock_guard lock(installMutex());
  if (auto error = prepareDestination(destination)) return error;
  if (gInstalled.load()) return std::nullopt;

  // The first backtrace() loads the unwinder, which allocates: do it now,
  // not in the handler.
  void* warmUp[2];
  ::backtrace(warmUp, 2);

  installAlternateStack();
  struct sigaction action = {};
  action.sa_sigaction = handleCrash;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kSignalCount; ++i) {
    if (::sigaction(kSignals[i], &action, &gPrevious[i]) != 0) {
      for (size_t j = 0; j < i; ++j) ::sigaction(kSignals[j], &gPrevious[j], nullptr);
      return Error(kQEMCrashHandlerErrorDomain, QEMCrashHandlerErrorSignal,
                   {{kErrorLocalizedDescriptionKey, std::string("Cannot install the crash signal handlers.")}});
    }
  }
  gHandlersEntered.store(0);
  gReportDone.store(false);
  gInstalled.store(true);
  return std::nullopt;
}

void QEMCrashSignalHandler::uninstall() {
  std::lock_guard lock(installMutex());
  if (!gInstalled.load()) return;
  for (size_t i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &gPrevious[i], nullptr);
  ::sigaltstack(&gPreviousStack, nullptr);
  gInstalled.store(false);
}

bool QEMCrashSignalHandler::isInstalled() { return gInstalled.load(); }

std::string QEMCrashSignalHandler::nextReportID() {
  std::lock_guard lock(installMutex());
  return gReportID;
}
