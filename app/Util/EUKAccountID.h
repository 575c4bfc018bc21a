#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "app/ServiceRegistry/SRLScopeTag.h"

namespace Json {
class Value;
}

// The account a service works for; the account scope tag of the registry,
// so equality and hashing decide which account scope a lookup reaches.
// Values are immutable: copy() hands back the same object.
class EUKAccountID : public SRLScopeTag {
 public:
  virtual const std::string& identifier() const = 0;
  virtual bool isTumoAccountID() const { return false; }
  virtual bool isNoAccountID() const { return false; }
  // Writes the fields into a keyed archive (a JSON object).
  virtual void encodeWithCoder(Json::Value& archive) const = 0;
  // Account ids cross process boundaries by value.
  static bool rmt_isRemoteValueType() { return true; }
};

using EUKAccountIDRef = std::shared_ptr<const EUKAccountID>;

// A signed-in account of the maker's account system.
class EUKTumoAccountID : public EUKAccountID, public std::enable_shared_from_this<EUKTumoAccountID> {
 public:
  static std::shared_ptr<const EUKTumoAccountID> accountIDWithTumoID(std::string tumoID);
  // The id under "tumoid" when the archive has that key, else under
  // "kEUKTumoAccountIDKey"; nullptr when that value is not a string.
  static std::shared_ptr<const EUKTumoAccountID> initWithCoder(const Json::Value& archive);

  virtual const std::string& tumoID() const { return tumoID_; }
  const std::string& identifier() const override { return tumoID_; }
  bool isTumoAccountID() const override { return true; }

  bool isEqual(const SRLScopeTag& other) const override;
  std::size_t hash() const override;
  std::string description() const override;
  std::shared_ptr<const SRLScopeTag> copy() const override;
  void encodeWithCoder(Json::Value& archive) const override;

  // Prefer accountIDWithTumoID: copy() of an object not owned by a
  // shared_ptr has to make a new one.
  explicit EUKTumoAccountID(std::string tumoID) : tumoID_(std::move(tumoID)) {}

 private:
  const std::string tumoID_;
};

// Signed-out use: one shared value.
class EUKNoAccountID : public EUKAccountID {
 public:
  static std::shared_ptr<const EUKNoAccountID> sharedInstance();
  // Any archive decodes to the shared value.
  static std::shared_ptr<const EUKNoAccountID> initWithCoder(const Json::Value& archive);

  const std::string& identifier() const override;
  bool isNoAccountID() const override { return true; }

  bool isEqual(const SRLScopeTag& other) const override;
  std::size_t hash() const override { return 6389; }
  std::string description() const override { return "NoAccount AccountID"; }
  std::shared_ptr<const SRLScopeTag> copy() const override;
  void encodeWithCoder(Json::Value& archive) const override;

 private:
  EUKNoAccountID() = default;
};

// A self-describing archive of an account id: the encoded fields plus
// "$class" naming the type. Unarchiving refuses unknown classes and
// malformed text (nullptr).
std::string EUKArchiveAccountID(const EUKAccountID& accountID);
EUKAccountIDRef EUKUnarchiveAccountID(std::string_view archive);
