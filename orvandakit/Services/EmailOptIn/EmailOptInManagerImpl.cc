#include "orvandakit/Services/EmailOptIn/EmailOptInManagerImpl.h"

#include "app/Concurrency/ProgrammingError.h"
#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "platform/dispatch/DispatchQueue.h"

namespace {

constexpr const char* kIsEmailSubscriptionOn = "isEmailSubscriptionOn";
constexpr const char* kIsEmailOptInAllowed = "isEmailOptInAllowed";
constexpr const char* kHasShownEmailOptInForEndCallForAll = "hasShownEmailOptInForEndCallForAll";

void CompleteOnMain(std::function<void()> completion) {
  if (completion) platform::dispatch::DispatchQueue::main()->async(std::move(completion));
}

}  // namespace

EmailOptInManagerImpl::EmailOptInManagerImpl(EUKAccountIDRef accountID) : accountID_(std::move(accountID)) {
  if (!accountID_) vantrel::fatalProgrammingError("accountID is required to construct EmailOptInManagerImpl");
}

platform::storage::UserDefaults::Ptr EmailOptInManagerImpl::userDefaults() const {
  if (!userDefaults_) userDefaults_ = platform::storage::UserDefaults::standard();
  return userDefaults_;
}

std::string EmailOptInManagerImpl::keyFor(const char* name) const {
  return "com.zintra.orvandakit_" + accountID_->identifier() + "_EmailOptIn." + name;
}

bool EmailOptInManagerImpl::storedBool(const char* name) const {
  auto defaults = userDefaults();
  auto stored = defaults ? defaults->objectForKey(keyFor(name)) : std::nullopt;
  if (!stored) return false;
  if (auto value = stored->asBool()) return *value;
  if (auto value = stored->asInteger()) return *value != 0;
  // A damaged or hand-edited file: keep the entry for inspection, read "no".
  EUK_LOG_ERROR("EmailOptInManagerImpl: stored %@ is not a Boolean; using false", std::string(name));
  return false;
}

void EmailOptInManagerImpl::storeBool(const char* name, bool value) {
  auto defaults = userDefaults();
  if (!defaults || !defaults->setBool(keyFor(name), value)) {
    EUK_LOG_ERROR("EmailOptInManagerImpl: could not store %@", std::string(name));
  }
}

bool EmailOptInManagerImpl::isEmailOptInAllowed() const { return storedBool(kIsEmailOptInAllowed); }
bool EmailOptInManagerImpl::isEmailSubscriptionOn() const { return storedBool(kIsEmailSubscriptionOn); }
bool EmailOptInManagerImpl::hasShownEmailOptInForEndCallForAll() const {
  return storedBool(kHasShownEmailOptInForEndCallForAll);
}

void EmailOptInManagerImpl::setHasShownEmailOptInForEndCallForAll(bool shown) {
  storeBool(kHasShownEmailOptInForEndCallForAll, shown);
}

void EmailOptInManagerImpl::setIsEmailSubscriptionOn(bool on) { storeBool(kIsEmailSubscriptionOn, on); }

void EmailOptInManagerImpl::setIsEmailOptInAllowed(bool allowed) {
  if (isEmailOptInAllowed() == allowed) return;
  storeBool(kIsEmailOptInAllowed, allowed);
  publishEvent(std::make_shared<IsEmailOptInAllowedForUserValueChangedEvent>(allowed));
}

void EmailOptInManagerImpl::setEmailOptInPreferenceAndUpdateBackend(bool isEmailOptInOn,
                                                                    std::function<void()> completion) {
  setIsEmailSubscriptionOn(isEmailOptInOn);
  EUK_LOG_INFO("EmailOptInManagerImpl: e-mail opt-in set to %@", std::string(isEmailOptInOn ? "true" : "false"));
  publishEvent(std::make_shared<qem_settings_deps::EmailOptInValueChangedEvent>(isEmailOptInOn));
  updateEmailOptInPreferenceOnBackendWithCompletion(std::move(completion));
}

void EmailOptInManagerImpl::updateEmailOptInPreferenceOnBackendWithCompletion(std::function<void()> completion) {
  CompleteOnMain(std::move(completion));
}

void EmailOptInManagerImpl::fetchEmailOptInPreferenceFromBackendWithCompletion(
    std::function<void(std::optional<bool>)> completion) {
  if (!completion) return;
  const bool on = isEmailSubscriptionOn();
  CompleteOnMain([completion = std::move(completion), on] { completion(on); });
}

std::shared_ptr<EmailOptInManagerImpl> EmailOptInManagerImplMakeForScope(const SRLScopeTagRef& tag0) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(tag0);
  if (!accountID) vantrel::fatalProgrammingError("accountID is required to construct EmailOptInManagerImpl");
  return std::make_shared<EmailOptInManagerImpl>(std::move(accountID));
}

void TUOAddEmailOptInManagerBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<EmailOptInManager, EmailOptInManagerImpl>();
}
