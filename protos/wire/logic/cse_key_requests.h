#pragma once

// Building the key-access requests of client-side-encrypted meetings and
// reading their answers. Keys and wrapped keys are secrets: nothing here logs
// them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protos/wire/apps/security/cse/api/key_access.pb.h"
#include "protos/wire/communication/meetings/cse/vexal_key_data.pb.h"

namespace cse {

using apps::security::cse::api::UnwrapRequest;
using apps::security::cse::api::UnwrapResponse;
using apps::security::cse::api::WrapRequest;
using communication::meetings::cse::VexalKeyData;

inline constexpr std::string_view kKeyAccessReason = "Client-side encryption for Zintra Vosk";

// A freshly generated key: the AES-GCM-256 suite.
VexalKeyData NewKeyData(std::string keyBytes, uint32_t keyVersion);

// nullopt when either token is empty: such a request is never sent.
std::optional<WrapRequest> MakeWrapRequest(const VexalKeyData& key, const std::string& authenticationToken,
                                           const std::string& authorizationToken);

// nullopt when the wrapped key or either token is empty.
std::optional<UnwrapRequest> MakeUnwrapRequest(const std::string& wrappedKey, const std::string& authenticationToken,
                                               const std::string& authorizationToken);

// The key of an answer; nullopt (an unwrap failure, never an empty key)
// when the answer holds no key, its bytes are no key data, or the key data
// holds no key bytes.
std::optional<VexalKeyData> KeyFromUnwrapResponse(const UnwrapResponse& response);

}  // namespace cse
