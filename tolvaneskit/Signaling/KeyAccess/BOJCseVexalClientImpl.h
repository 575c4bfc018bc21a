#pragma once

// The key-access client of client-side encryption: makes a fresh media key
// and has the customer's key service wrap and unwrap it through the
// encryption library's bridge.
// Threading: the methods may be called on any thread; completions run on the
// main queue, except the immediate nullopt for empty inputs (caller's
// thread). The bridge answers on its own queue.
// Ownership: the bridge is held strongly; in-flight answers keep only the
// completion.
// Errors: empty inputs, a failed service call, a missing field or a key that
// does not parse all complete with nullopt. The tokens and keys are never
// stored or logged here.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "protos/wire/communication/meetings/cse/vexal_key_data.pb.h"

inline constexpr char kBOJCseReason[] = "Client-side encryption for Zintra Vosk";

struct CSEWrapRequest {
  std::string dataEncryptionKey;
  std::string authenticationToken;
  std::string authorizationToken;
  std::string reason;
};
struct CSEWrapResponse {
  std::optional<std::string> wrappedKey;
};
struct CSEUnwrapRequest {
  std::string wrappedKey;
  std::string authenticationToken;
  std::string authorizationToken;
  std::string reason;
};
struct CSEUnwrapResponse {
  std::optional<std::string> dataEncryptionKey;
};

// The encryption library's bridge: runs wrap and unwrap on a background
// queue and answers there (nullopt on failure).
class CSEVexalBridge {
 public:
  virtual ~CSEVexalBridge() = default;
  virtual void wrap(CSEWrapRequest request, std::function<void(std::optional<CSEWrapResponse>)> handler) = 0;
  virtual void unwrap(CSEUnwrapRequest request, std::function<void(std::optional<CSEUnwrapResponse>)> handler) = 0;
};

class BOJCseVexalClient {
 public:
  using KeyData = communication::meetings::cse::VexalKeyData;
  virtual ~BOJCseVexalClient() = default;
  virtual void wrapKey(const KeyData& key, const std::string& authenticationToken,
                       const std::string& authorizationToken,
                       std::function<void(std::optional<std::string> wrappedKey)> completion) = 0;
  virtual void unwrapKey(const std::string& wrappedKey, const std::string& authenticationToken,
                         const std::string& authorizationToken,
                         std::function<void(std::optional<KeyData>)> completion) = 0;
};

class BOJCseVexalClientImpl : public BOJCseVexalClient {
 public:
  explicit BOJCseVexalClientImpl(std::shared_ptr<CSEVexalBridge> delegate);

  // 32 random bytes, key version 0, AES-GCM-256.
  static KeyData generateVexalKeyData();

  void wrapKey(const KeyData& key, const std::string& authenticationToken, const std::string& authorizationToken,
               std::function<void(std::optional<std::string> wrappedKey)> completion) override;
  void unwrapKey(const std::string& wrappedKey, const std::string& authenticationToken,
                 const std::string& authorizationToken, std::function<void(std::optional<KeyData>)> completion) override;

 private:
  const std::shared_ptr<CSEVexalBridge> delegate_;
};
