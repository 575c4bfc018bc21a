#include "orvandakit/Services/DisplayNameManager/DisplayNameManagerImpl.h"

#include "app/Logging/EUKLog.h"
#include "app/Logging/EUKSafeParameter.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"

void DisplayNameManagerImpl::setDisplayName(std::string name) {
  if (name == displayName_) return;
  displayName_ = std::move(name);
  // The name is user data and only ever an argument of the format.
  EUK_LOG_INFO("DisplayNameManager: displayName set to: %@.",
               EUKSafeStringParameter::parameterWithString(displayName_, EUKSafeParameterTypeServerKnownUserData));
  publishEvent(std::make_shared<DisplayNameChangedEvent>(displayName_));
}

void TUOAddDisplayNameManagerBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<DisplayNameManager, DisplayNameManagerImpl>();
}
