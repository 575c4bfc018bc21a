#include "platform/storage/SecretStore.h"

#include <unistd.h>

#include <cerrno>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataRoot.h"

namespace platform::storage {
namespace fs = std::filesystem;

namespace {

std::string hexEncode(std::string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() * 2);
  for (unsigned char c : text) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 0xf]);
  }
  return out;
}

}  // namespace

fs::path SecretStore::defaultDirectory() { return dataRoot() / "secrets"; }

SecretStore::SecretStore(fs::path directory) : directory_(std::move(directory)) {}

std::optional<fs::path> SecretStore::pathFor(std::string_view service, std::string_view account) const {
  if (service.empty() || service.size() > kMaxNameLength || account.size() > kMaxNameLength) return std::nullopt;
  // The prefixes keep an empty account a valid file name.
  return directory_ / ("s" + hexEncode(service)) / ("a" + hexEncode(account));
}

std::optional<std::string> SecretStore::get(std::string_view service, std::string_view account,
                                            std::error_code* error) const {
  auto path = pathFor(service, account);
  std::error_code ec;
  std::string secret;
  if (!path) {
    ec = std::make_error_code(std::errc::invalid_argument);
  } else {
    ec = readFile(*path, secret, 1u << 20);
  }
  if (error) *error = ec;
  if (ec) return std::nullopt;
  return secret;
}

std::error_code SecretStore::set(std::string_view service, std::string_view account, std::string_view secret) {
  auto path = pathFor(service, account);
  if (!path) return std::make_error_code(std::errc::invalid_argument);
  if (!createPrivateDirectories(path->parent_path())) return std::make_error_code(std::errc::permission_denied);
  return writeFileAtomically(*path, secret, 0600);
}

std::error_code SecretStore::remove(std::string_view service, std::string_view account) {
  auto path = pathFor(service, account);
  if (!path) return std::make_error_code(std::errc::invalid_argument);
  if (::unlink(path->c_str()) != 0) return std::error_code(errno, std::generic_category());
  return syncDirectory(path->parent_path());
}

}  // namespace platform::storage
