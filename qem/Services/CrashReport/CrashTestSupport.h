#pragma once

// Test support for crashes in death-test children: a directory that the
// parent and its re-executed child agree on, and ways to crash.

#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/storage/ScopedTemporaryHome.h"

// Makes a directory and names it in the environment, so a death-test child
// (which runs the test again from the start) finds the same one. The parent
// removes it at the end.
class SharedCrashDirectory {
 public:
  SharedCrashDirectory() {
    if (const char* existing = ::getenv(kVariable)) {
      path_ = existing;
      owner_ = false;
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "qem-crash-test-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
    ::setenv(kVariable, path_.c_str(), 1);
    owner_ = true;
  }
  ~SharedCrashDirectory() {
    if (!owner_) return;
    ::unsetenv(kVariable);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

  std::vector<std::filesystem::path> filesEndingWith(const std::filesystem::path& directory,
                                                     const std::string& suffix) const {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
      if (entry.path().filename().string().ends_with(suffix)) found.push_back(entry.path());
    }
    return found;
  }

 private:
  static constexpr const char* kVariable = "QEM_CRASH_TEST_DIR";
  std::filesystem::path path_;
  bool owner_ = false;
};

enum class CrashKind { NullWrite, Abort, FloatingPoint, Bus, IllegalInstruction };

#if defined(__SANITIZE_ADDRESS__)
#define QEM_CRASH_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QEM_CRASH_TEST_UNDER_ASAN 1
#endif
#endif

// Under AddressSanitizer its own handlers take SIGSEGV, SIGBUS and SIGFPE
// (stack overflows too), and the undefined-behaviour checks stop at the null
// write before any signal: such a crash in a child never reaches the handler
// under test, so those tests skip.
inline constexpr bool sanitizerTakesCrash(CrashKind kind) {
#ifdef QEM_CRASH_TEST_UNDER_ASAN
  return kind == CrashKind::NullWrite || kind == CrashKind::FloatingPoint || kind == CrashKind::Bus;
#else
  (void)kind;
  return false;
#endif
}
inline constexpr bool kSanitizerTakesStackOverflow = sanitizerTakesCrash(CrashKind::NullWrite);

[[noreturn]] inline void crashNow(CrashKind kind) {
  switch (kind) {
    case CrashKind::NullWrite: {
      volatile int* nowhere = nullptr;
      *nowhere = 1;
      break;
    }
    case CrashKind::Abort:
      ::abort();
    case CrashKind::FloatingPoint:
      ::raise(SIGFPE);
      break;
    case CrashKind::Bus:
      ::raise(SIGBUS);
      break;
    case CrashKind::IllegalInstruction:
      __builtin_trap();
  }
  ::_exit(0);
}
