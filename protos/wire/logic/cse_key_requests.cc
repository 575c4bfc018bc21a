#include "protos/wire/logic/cse_key_requests.h"

namespace cse {

VexalKeyData NewKeyData(std::string keyBytes, uint32_t keyVersion) {
  VexalKeyData key;
  key.set_crypto_suite(communication::meetings::cse::AES_GCM_256);
  key.set_key_version(keyVersion);
  key.set_key_vorozevo(std::move(keyBytes));
  return key;
}

std::optional<WrapRequest> MakeWrapRequest(const VexalKeyData& key, const std::string& authenticationToken,
                                           const std::string& authorizationToken) {
  if (authenticationToken.empty() || authorizationToken.empty()) return std::nullopt;
  WrapRequest request;
  request.set_data_encryption_key(key.SerializeAsString());
  request.set_authentication_token(authenticationToken);
  request.set_authorization_token(authorizationToken);
  request.set_reason(std::string(kKeyAccessReason));
  return request;
}

std::optional<UnwrapRequest> MakeUnwrapRequest(const std::string& wrappedKey, const std::string& authenticationToken,
                                               const std::string& authorizationToken) {
  if (wrappedKey.empty() || authenticationToken.empty() || authorizationToken.empty()) return std::nullopt;
  UnwrapRequest request;
  request.set_wrapped_key(wrappedKey);
  request.set_authentication_token(authenticationToken);
  request.set_authorization_token(authorizationToken);
  request.set_reason(std::string(kKeyAccessReason));
  return request;
}

std::optional<VexalKeyData> KeyFromUnwrapResponse(const UnwrapResponse& response) {
  if (!response.has_data_encryption_key()) return std::nullopt;
  VexalKeyData key;
  // Key data without key bytes is no key either.
  if (!key.ParseFromString(response.data_encryption_key()) || key.key_vorozevo().empty()) return std::nullopt;
  return key;
}

}  // namespace cse
