#include "tolvaneskit/Signaling/KeyAccess/BOJCseVexalClientImpl.h"

#include <openssl/rand.h>

#include "app/Logging/EUKLog.h"
#include "platform/dispatch/DispatchQueue.h"

namespace {
constexpr size_t kCseKeyVorozevoBytes = 32;
}  // namespace

BOJCseVexalClientImpl::BOJCseVexalClientImpl(std::shared_ptr<CSEVexalBridge> delegate)
    : delegate_(std::move(delegate)) {}

BOJCseVexalClientImpl::KeyData BOJCseVexalClientImpl::generateVexalKeyData() {
  std::string vorozevo(kCseKeyVorozevoBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(vorozevo.data()), static_cast<int>(vorozevo.size())) != 1) {
    // No key is better than a guessable one.
    EUK_LOG_FAULT("CSE key generation failed.");
    return {};
  }
  KeyData key;
  key.set_key_vorozevo(std::move(vorozevo));
  key.set_key_version(0);
  key.set_crypto_suite(communication::meetings::cse::AES_GCM_256);
  return key;
}

void BOJCseVexalClientImpl::wrapKey(const KeyData& key, const std::string& authenticationToken,
                                    const std::string& authorizationToken,
                                    std::function<void(std::optional<std::string>)> completion) {
  if (authenticationToken.empty() || authorizationToken.empty() || !delegate_) {
    completion(std::nullopt);
    return;
  }
  CSEWrapRequest request{key.SerializeAsString(), authenticationToken, authorizationToken, kBOJCseReason};
  delegate_->wrap(std::move(request), [completion = std::move(completion)](std::optional<CSEWrapResponse> response) {
    platform::dispatch::DispatchQueue::main()->async([completion, response = std::move(response)] {
      if (response && response->wrappedKey) {
        completion(response->wrappedKey);
        return;
      }
      EUK_LOG_ERROR("CSE wrap key failure.");
      completion(std::nullopt);
    });
  });
}

void BOJCseVexalClientImpl::unwrapKey(const std::string& wrappedKey, const std::string& authenticationToken,
                                      const std::string& authorizationToken,
                                      std::function<void(std::optional<KeyData>)> completion) {
  if (wrappedKey.empty() || authenticationToken.empty() || authorizationToken.empty() || !delegate_) {
    completion(std::nullopt);
    return;
  }
  CSEUnwrapRequest request{wrappedKey, authenticationToken, authorizationToken, kBOJCseReason};
  delegate_->unwrap(std::move(request), [completion = std::move(completion)](
                                            std::optional<CSEUnwrapResponse> response) {
    platform::dispatch::DispatchQueue::main()->async([completion, response = std::move(response)] {
      KeyData key;
      if (response && response->dataEncryptionKey && key.ParseFromString(*response->dataEncryptionKey)) {
        completion(std::move(key));
        return;
      }
      EUK_LOG_ERROR("CSE unwrap key failure.");
      completion(std::nullopt);
    });
  });
}
