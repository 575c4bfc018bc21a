#pragma once

// Pieces shared by tests that talk over a real message port: a private
// temporary socket directory and a recorder of log lines.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"

namespace ipc_test {

// A short directory (socket paths are limited to 107 bytes), removed after.
class TemporarySocketDirectory {
 public:
  TemporarySocketDirectory() {
    char pattern[] = "/tmp/orvipc.XXXXXX";
    path_ = ::mkdtemp(pattern);
    path_ /= "ipc";
  }
  ~TemporarySocketDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(path_.parent_path(), ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class LogLines {
 public:
  LogLines() { EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs_); }
  ~LogLines() { EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs_); }
  std::vector<std::string> all() const {
    std::vector<std::string> out;
    for (auto& m : logs_->messages()) out.push_back(m->formattedString().value_or(""));
    return out;
  }
  size_t countContaining(const std::string& text) const {
    size_t n = 0;
    for (const auto& line : all()) n += line.find(text) != std::string::npos;
    return n;
  }

 private:
  std::shared_ptr<RecordingSyncLogger> logs_ = std::make_shared<RecordingSyncLogger>();
};

inline unsigned modeOf(const std::filesystem::path& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 0777;
}

}  // namespace ipc_test
