#pragma once

// Fakes of the sign-on library shared by the identity kit's tests.

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/Kestrow/AccountMenuKitDeps.h"
#include "accounts/Kestrow/KestrowSignOnDeps.h"
#include "app/Async/YOXPromise.h"
#include "platform/ui/Image.h"

namespace kestrow_test {

class FakeSSOService : public accounts_kestrow_deps::SSOService {
 public:
  Identities identities() override { return identities_; }
  Identities identitiesRequiringReauth() override { return reauth_; }
  accounts_kestrow_deps::SSOIdentityRef recommendedIdentityForSelection() override { return recommended_; }
  accounts_kestrow_deps::SSOIdentityRef userSelectedDefaultIdentity() override { return userDefault_; }
  accounts_kestrow_deps::SSOConfiguration configuration() override { return configuration_; }
  std::shared_ptr<accounts_kestrow_deps::SSOProfileSource> profileSource() override { return profileSource_; }
  bool openURL(const std::string& url, const std::map<std::string, std::string>&) override {
    openedURLs_.push_back(url);
    return url.rfind("sso:", 0) == 0;
  }
  bool openURLContexts(const std::vector<std::string>& urls) override {
    for (const auto& u : urls) openedURLs_.push_back(u);
    return !urls.empty();
  }

  Identities identities_;
  Identities reauth_;
  accounts_kestrow_deps::SSOIdentityRef recommended_;
  accounts_kestrow_deps::SSOIdentityRef userDefault_;
  accounts_kestrow_deps::SSOConfiguration configuration_;
  std::shared_ptr<accounts_kestrow_deps::SSOProfileSource> profileSource_;
  std::vector<std::string> openedURLs_;
};

inline accounts_kestrow_deps::SSOIdentityRef identity(const std::string& tumoID) {
  auto i = std::make_shared<accounts_kestrow_deps::SSOIdentity>();
  i->accountID = EUKTumoAccountID::accountIDWithTumoID(tumoID);
  i->email = tumoID + "@example.com";
  return i;
}

// An e-mail account id (the kind is what the type offers).
class EmailAccountID : public EUKAccountID,
                       public accounts_kestrow_deps::EmailAccountIDKind,
                       public std::enable_shared_from_this<EmailAccountID> {
 public:
  explicit EmailAccountID(std::string address) : address_(std::move(address)) {}
  const std::string& identifier() const override { return address_; }
  void encodeWithCoder(Json::Value&) const override {}
  bool isEqual(const SRLScopeTag& other) const override {
    auto* o = dynamic_cast<const EmailAccountID*>(&other);
    return o && o->address_ == address_;
  }
  std::size_t hash() const override { return std::hash<std::string>()(address_); }
  std::string description() const override { return "Email " + address_; }
  std::shared_ptr<const SRLScopeTag> copy() const override { return shared_from_this(); }

 private:
  std::string address_;
};

class PhoneAccountID : public EUKAccountID,
                       public accounts_kestrow_deps::PhoneAccountIDKind,
                       public std::enable_shared_from_this<PhoneAccountID> {
 public:
  explicit PhoneAccountID(std::string number) : number_(std::move(number)) {}
  const std::string& identifier() const override { return number_; }
  void encodeWithCoder(Json::Value&) const override {}
  bool isEqual(const SRLScopeTag& other) const override {
    auto* o = dynamic_cast<const PhoneAccountID*>(&other);
    return o && o->number_ == number_;
  }
  std::size_t hash() const override { return std::hash<std::string>()(number_); }
  std::string description() const override { return "Phone " + number_; }
  std::shared_ptr<const SRLScopeTag> copy() const override { return shared_from_this(); }

 private:
  std::string number_;
};

inline EUKAccountIDRef tumo(const std::string& id) { return EUKTumoAccountID::accountIDWithTumoID(id); }
inline EUKAccountIDRef email(const std::string& a) { return std::make_shared<EmailAccountID>(a); }
inline EUKAccountIDRef phone(const std::string& n) { return std::make_shared<PhoneAccountID>(n); }

// The account id a settled promise resolved with, or null.
inline EUKAccountIDRef resolvedID(const YOXPromisePtr& promise) {
  if (!promise || !promise->isCompleted()) return nullptr;
  auto result = promise->result();
  const auto* id = std::any_cast<EUKAccountIDRef>(&result);
  return id ? *id : nullptr;
}
inline std::optional<Error> failure(const YOXPromisePtr& promise) {
  if (!promise || !promise->isCompleted()) return std::nullopt;
  auto result = promise->result();
  const Error* e = YOXErrorFromResult(result);
  return e ? std::optional<Error>(*e) : std::nullopt;
}

}  // namespace kestrow_test
