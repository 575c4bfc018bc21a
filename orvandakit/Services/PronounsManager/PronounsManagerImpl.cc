#include "orvandakit/Services/PronounsManager/PronounsManagerImpl.h"

#include "app/Concurrency/ProgrammingError.h"
#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"

PronounsManagerImpl::PronounsManagerImpl(EUKAccountIDRef accountID) : accountID_(std::move(accountID)) {
  if (!accountID_) vantrel::fatalProgrammingError("accountID is required to construct PronounsManagerImpl");
}

platform::storage::UserDefaults::Ptr PronounsManagerImpl::userDefaults() const {
  if (!userDefaults_) userDefaults_ = platform::storage::UserDefaults::standard();
  return userDefaults_;
}

std::string PronounsManagerImpl::arePronounsOnKey() const {
  return "com.zintra.orvandakit_" + accountID_->identifier() + "_arePronounsOnKey";
}

bool PronounsManagerImpl::arePronounsOn() const {
  auto defaults = userDefaults();
  auto stored = defaults ? defaults->objectForKey(arePronounsOnKey()) : std::nullopt;
  if (!stored) return true;
  if (auto value = stored->asBool()) return *value;
  if (auto value = stored->asInteger()) return *value != 0;
  // Something else under our key (a damaged or hand-edited file): keep it
  // for inspection and show pronouns, as when nothing was chosen.
  EUK_LOG_ERROR("PronounsManagerImpl: stored arePronounsOn value is not a Boolean; using true");
  return true;
}

void PronounsManagerImpl::setArePronounsOn(bool on) {
  if (arePronounsOn() == on) return;
  auto defaults = userDefaults();
  if (!defaults || !defaults->setBool(arePronounsOnKey(), on)) {
    EUK_LOG_ERROR("PronounsManagerImpl: could not store arePronounsOn");
  }
  EUK_LOG_INFO("PronounsManagerImpl set arePronounsOnAccountKey = %@", std::string(on ? "true" : "false"));
  publishEvent(std::make_shared<ArePronounsOnValueChangedEvent>(on));
}

std::shared_ptr<PronounsManagerImpl> PronounsManagerImplMakeForScope(const SRLScopeTagRef& tag0) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(tag0);
  if (!accountID) vantrel::fatalProgrammingError("accountID is required to construct PronounsManagerImpl");
  return std::make_shared<PronounsManagerImpl>(std::move(accountID));
}

void TUOAddPronounsManagerBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<PronounsManager, PronounsManagerImpl>();
}
