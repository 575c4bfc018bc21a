#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace platform::storage {

// Stands in for the platform keychain: one secret per (service, account),
// each in its own 0600 file under a 0700 directory. Service and account are
// hex-encoded into the path, so any text is safe as either. Secrets are never
// logged or put into error texts.
class SecretStore {
 public:
  // The longest service or account name, in bytes (keeps paths within
  // NAME_MAX once encoded).
  static constexpr std::size_t kMaxNameLength = 120;

  // <data root>/secrets
  static std::filesystem::path defaultDirectory();

  explicit SecretStore(std::filesystem::path directory = defaultDirectory());

  // The secret, or empty when there is none (|error| is then
  // no_such_file_or_directory) or it cannot be read.
  std::optional<std::string> get(std::string_view service, std::string_view account,
                                 std::error_code* error = nullptr) const;
  std::error_code set(std::string_view service, std::string_view account, std::string_view secret);
  // Removing a missing secret reports no_such_file_or_directory.
  std::error_code remove(std::string_view service, std::string_view account);

  const std::filesystem::path& directory() const { return directory_; }

 private:
  std::optional<std::filesystem::path> pathFor(std::string_view service, std::string_view account) const;
  std::filesystem::path directory_;
};

}  // namespace platform::storage
