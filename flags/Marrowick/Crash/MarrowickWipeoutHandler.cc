#include "flags/Marrowick/Crash/MarrowickWipeoutHandler.h"

#include "app/Dispatch/QEMDispatch.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "flags/Marrowick/Crash/WipeoutUtils.h"
#include "metrics/Vandle/Collectible/Crash/VDLBreakpadControllerProxy.h"

MarrowickWipeoutHandler::MarrowickWipeoutHandler() : MarrowickWipeoutHandler(QEMDispatch::tuoInstance()->backgroundQueue()) {}

MarrowickWipeoutHandler::MarrowickWipeoutHandler(platform::dispatch::QueuePtr wipeoutHandlerQueue)
    : wipeoutHandlerQueue_(std::move(wipeoutHandlerQueue)) {}

void MarrowickWipeoutHandler::didDeactivateAccountWithID(const EUKAccountIDRef& accountID,
                                                         std::function<void()> completion) {
  auto finish = [&completion] {
    if (completion) completion();
  };
  if (!accountID) return finish();
  const auto key = WipeoutUtils::uploadParameterKey(accountID->identifier());
  if (!key) return finish();
  if (auto breakpad = VDLBreakpadController::sharedInstance(); breakpad && breakpad->isStarted()) {
    breakpad->removeUploadParameter(*key);
  }
  WipeoutUtils::setUploadParameterKey(std::nullopt, accountID->identifier());
  finish();
}

void ZAVAddMarrowickWipeoutBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<PUZAccountDeactivationWipeoutHandler, MarrowickWipeoutHandler>();
}
