#pragma once

// The account's e-mail opt-in manager until a preferences back end exists:
// the choice, whether the offer may be made and whether the end-call offer
// was shown are kept in the user defaults under keys naming the account, so
// every manager of one account agrees. "Sending to the back end" stores
// nothing more and completes on the main queue.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/PubSub/PSObject.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/EmailOptIn/EmailOptInEvents.h"
#include "platform/storage/UserDefaults.h"

class SRLBindingsModuleBuilder;

class EmailOptInManagerImpl final : public EmailOptInManager, public PSObject {
 public:
  // |accountID| must not be null.
  explicit EmailOptInManagerImpl(EUKAccountIDRef accountID);
  EmailOptInManagerImpl() = delete;

  bool isEmailOptInAllowed() const override;
  bool isEmailSubscriptionOn() const override;
  void setEmailOptInPreferenceAndUpdateBackend(bool isEmailOptInOn, std::function<void()> completion) override;
  void fetchEmailOptInPreferenceFromBackendWithCompletion(std::function<void(std::optional<bool>)> completion) override;

  // Sends the recorded choice, then calls |completion| (may be empty).
  void updateEmailOptInPreferenceOnBackendWithCompletion(std::function<void()> completion);
  bool hasShownEmailOptInForEndCallForAll() const;
  void setHasShownEmailOptInForEndCallForAll(bool shown);
  void setIsEmailSubscriptionOn(bool on);
  // What a back end's answer sets; publishes
  // IsEmailOptInAllowedForUserValueChangedEvent when the value changes.
  void setIsEmailOptInAllowed(bool allowed);

  const EUKAccountIDRef& accountID() const { return accountID_; }
  // The standard user defaults unless replaced.
  platform::storage::UserDefaults::Ptr userDefaults() const;
  void setUserDefaults(platform::storage::UserDefaults::Ptr defaults) { userDefaults_ = std::move(defaults); }
  std::string keyFor(const char* name) const;

 private:
  bool storedBool(const char* name) const;
  void storeBool(const char* name, bool value);

  const EUKAccountIDRef accountID_;
  mutable platform::storage::UserDefaults::Ptr userDefaults_;
};

std::shared_ptr<EmailOptInManagerImpl> EmailOptInManagerImplMakeForScope(const SRLScopeTagRef& tag0);

SRL_IMPLEMENTATION(EmailOptInManagerImpl, SRLScopeTypeAccount, SRLLifetimeMemoized, EmailOptInManager) {
  return EmailOptInManagerImplMakeForScope(context.tag(0));
}

// Binds "EmailOptInManager_API" in the account scope.
void TUOAddEmailOptInManagerBindings(SRLBindingsModuleBuilder& builder);
