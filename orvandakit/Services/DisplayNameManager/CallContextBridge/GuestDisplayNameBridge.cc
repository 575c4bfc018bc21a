#include "orvandakit/Services/DisplayNameManager/CallContextBridge/GuestDisplayNameBridge.h"

#include "app/Concurrency/ProgrammingError.h"
#include "app/ServiceRegistry/SRLRegistry.h"

std::optional<std::string> GuestDisplayNameBridge::displayName() const {
  std::string name = names_->displayName();
  if (name.empty()) return std::nullopt;
  return name;
}

void GuestDisplayNameBridge::setDisplayName(std::optional<std::string> name) {
  names_->setDisplayName(std::move(name).value_or(""));
}

std::shared_ptr<GuestDisplayNameBridge> GuestDisplayNameBridgeMake(SRLRegistry& registry, const SRLScopeTagRef& tag0) {
  auto names = std::static_pointer_cast<::DisplayNameManager>(
      registry.internalService(&SRLAPIRecord<::DisplayNameManager>, SRLScopeTagSetCreateWithOneTag(tag0)));
  if (!names) vantrel::fatalProgrammingError("DisplayNameManager_API gave no DisplayNameManager");
  return std::make_shared<GuestDisplayNameBridge>(std::move(names));
}
