#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "accounts/core/Accounts/OIVAccountIDKinds.h"

// The account id of an incognito session: a fresh session id and the
// foreground account the session began from (never itself incognito).
class PUZIncognitoAccountID : public accounts_core_deps::EUKIncognitoAccountID,
                              public std::enable_shared_from_this<PUZIncognitoAccountID> {
  struct PassKey {};

 public:
  static std::shared_ptr<const PUZIncognitoAccountID> accountIDWithPreviousForegroundAccountID(
      EUKAccountIDRef previousForegroundAccountID);
  // Reads "kPUZIncognitoAccountIDSessionIDKey" (a string, required) and
  // "kPUZIncognitoPreviousForegroundAccountIDKey" (an archived id, used when
  // it decodes). nullptr without a session id.
  static std::shared_ptr<const PUZIncognitoAccountID> initWithCoder(const Json::Value& archive);
  // Registers the class with the account-id archives (idempotent).
  static void registerArchiveClass();

  PUZIncognitoAccountID(PassKey, std::string sessionID, EUKAccountIDRef previousForegroundAccountID);

  const std::string& sessionID() const { return sessionID_; }
  const EUKAccountIDRef& previousForegroundAccountID() const { return previousForegroundAccountID_; }

  const std::string& identifier() const override { return sessionID_; }
  bool isIncognitoAccountID() const override { return true; }
  bool isEqual(const SRLScopeTag& other) const override;
  std::size_t hash() const override;
  std::string description() const override;
  std::shared_ptr<const SRLScopeTag> copy() const override;
  void encodeWithCoder(Json::Value& archive) const override;

 private:
  const std::string sessionID_;
  const EUKAccountIDRef previousForegroundAccountID_;
};
