#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace platform::storage {

// Test support: a fresh temporary directory that is the data root
// (ORVANDA_HOME) for the object's lifetime; removed with everything in it
// afterwards, and the previous ORVANDA_HOME restored.
class ScopedTemporaryHome {
 public:
  ScopedTemporaryHome() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orvanda-test-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) path_ = tmpl;
    if (const char* old = ::getenv("ORVANDA_HOME")) previous_ = old;
    ::setenv("ORVANDA_HOME", path_.c_str(), 1);
  }
  ~ScopedTemporaryHome() {
    if (previous_) {
      ::setenv("ORVANDA_HOME", previous_->c_str(), 1);
    } else {
      ::unsetenv("ORVANDA_HOME");
    }
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScopedTemporaryHome(const ScopedTemporaryHome&) = delete;
  ScopedTemporaryHome& operator=(const ScopedTemporaryHome&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::optional<std::string> previous_;
};

}  // namespace platform::storage
