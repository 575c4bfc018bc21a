#include "app/Application/Join/QEMLocalAccessDelegate.h"

#include <openssl/rand.h>

#include <array>
#include <cstdio>
#include <utility>

namespace {

// The token never changes while the embedded service runs: authorising and
// refreshing only confirm it.
class QEMLocalAuthorizer final : public BOJAuthorizer {
 public:
  void authorizeRequest(std::function<void(std::optional<std::string>)> completion) override {
    completion(std::nullopt);
  }
  void primeForRefresh() override {}
  void refreshAccessToken(std::function<void(std::optional<std::string>)> completion) override {
    completion(std::nullopt);
  }
};

}  // namespace

QEMLocalAccessDelegate::QEMLocalAccessDelegate(std::string accessToken, std::string user)
    : accessToken_(std::move(accessToken)),
      user_(std::move(user)),
      authorizer_(std::make_shared<QEMLocalAuthorizer>()) {}

std::shared_ptr<QEMLocalAccessDelegate> QEMLocalAccessDelegate::makeGuest() {
  return std::shared_ptr<QEMLocalAccessDelegate>(new QEMLocalAccessDelegate());
}

std::string QEMIssueLocalAccessToken() {
  std::array<unsigned char, 32> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return {};
  std::string token;
  char hex[3];
  for (unsigned char byte : bytes) {
    std::snprintf(hex, sizeof hex, "%02x", byte);
    token += hex;
  }
  return token;
}
