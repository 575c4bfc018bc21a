#include "orvandakit/Services/CallKitHost/CallKitHostServiceImpl.h"

#include <utility>

#include "app/Concurrency/ProgrammingError.h"
#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"

using platform::callkit::ActionKind;
using platform::callkit::ActionPtr;
using platform::callkit::AsCallAction;
using platform::callkit::CallAction;
using platform::callkit::Provider;
using platform::callkit::Transaction;
using platform::callkit::TransactionPtr;
using platform::callkit::UUID;

namespace {

// Empty on purpose: a place for a debugger to stop; execution goes on.
__attribute__((noinline)) void ResumableAssertDebugTrap() { asm volatile(""); }

void resumableAssert(const char* message, const char* file, const char* function, int line) {
  EUKLogWithFormat(EUKLogLevelFault, file, function, static_cast<uint64_t>(line), nullptr, message);
  EUKLogWithFormat(EUKLogLevelInfo, file, function, static_cast<uint64_t>(line), nullptr,
                   "Will go to ResumableAssertDebugTrap");
  ResumableAssertDebugTrap();
}

// The icon by host app variant; an identifier outside the six known ones
// gets no icon.
std::string iconNameForAppIdentifier(int64_t appIdentifier) {
  switch (appIdentifier) {
    case 1:
    case 3:
    case 4:
      return "system_icons/quiro";
    case 0:
    case 2:
    case 5:
      return "system_icons/vosk";
    default:
      return "";
  }
}

// Images on this platform are names without pixels, so none has a PNG form.
std::optional<std::vector<uint8_t>> noIconImageData(const std::string&) { return std::nullopt; }

}  // namespace

std::shared_ptr<CallKitHostServiceImpl> CallKitHostServiceImpl::create(
    std::shared_ptr<const TUOCallKitHostServiceConfiguration> configuration,
    std::shared_ptr<orvandakit_settings_deps::TUOAppConfiguration> appConfiguration,
    std::shared_ptr<CallKitCXFactory> callKitCXFactory, std::shared_ptr<TUOCallKitGuestService> orvandaKitGuestService,
    std::shared_ptr<WXKCallKitGuestService> juxGuestService, IconImageDataLoader iconImageDataLoader) {
  auto service = std::make_shared<CallKitHostServiceImpl>(
      std::move(configuration), std::move(appConfiguration), std::move(callKitCXFactory),
      std::move(orvandaKitGuestService), std::move(juxGuestService), std::move(iconImageDataLoader));
  service->systemProvider();
  return service;
}

CallKitHostServiceImpl::CallKitHostServiceImpl(
    std::shared_ptr<const TUOCallKitHostServiceConfiguration> configuration,
    std::shared_ptr<orvandakit_settings_deps::TUOAppConfiguration> appConfiguration,
    std::shared_ptr<CallKitCXFactory> callKitCXFactory, std::shared_ptr<TUOCallKitGuestService> orvandaKitGuestService,
    std::shared_ptr<WXKCallKitGuestService> juxGuestService, IconImageDataLoader iconImageDataLoader)
    : callKitConfiguration_(configuration ? std::move(configuration)
                                          : TUOCallKitHostServiceConfiguration::defaultOrvandaKitConfiguration()),
      orvandaKitGuestService_(std::move(orvandaKitGuestService)),
      juxGuestService_(std::move(juxGuestService)),
      callKitCXFactory_(std::move(callKitCXFactory)) {
  if (callKitConfiguration_->appIcon()) {
    iconName_ = *callKitConfiguration_->appIcon();
  } else if (appConfiguration) {
    iconName_ = iconNameForAppIdentifier(appConfiguration->appIdentifier());
  }

  // Left at the platform defaults: the localized name and calls in recents.
  const IconImageDataLoader loadIcon = iconImageDataLoader ? std::move(iconImageDataLoader) : noIconImageData;
  providerConfiguration_.iconTemplateImageData =
      iconName_.empty() ? std::nullopt : loadIcon(iconName_);
  providerConfiguration_.supportedHandleTypes = callKitConfiguration_->supportedHandleTypes();
  providerConfiguration_.ringtoneSound = callKitConfiguration_->ringtoneSound();
  providerConfiguration_.supportsVideo = true;
  providerConfiguration_.maximumCallGroups = 1;
  providerConfiguration_.maximumCallsPerCallGroup = 1;

  if (orvandaKitGuestService_) delegates_.push_back(orvandaKitGuestService_);
  if (juxGuestService_) delegates_.push_back(juxGuestService_);
}

const std::shared_ptr<Provider>& CallKitHostServiceImpl::systemProvider() {
  if (!systemProvider_) {
    systemProvider_ = callKitCXFactory_->makeCXProvider(providerConfiguration_, weak_from_this());
  }
  return systemProvider_;
}

const std::shared_ptr<platform::callkit::CallController>& CallKitHostServiceImpl::systemCallController() {
  if (!systemCallController_) {
    systemProvider();
    systemCallController_ = callKitCXFactory_->makeCXCallController(platform::dispatch::DispatchQueue::main());
  }
  return systemCallController_;
}

void CallKitHostServiceImpl::registerDelegate(const UUID& callUUID, const Guest& delegate) {
  // No guest to route to: the call keeps the guest it had.
  if (!delegate) return;
  callDelegateMap_[callUUID] = delegate;
}

// --- Reporting and transactions ---

std::vector<TransactionPtr> CallKitHostServiceImpl::pendingTransactions() {
  return systemProvider()->pendingTransactions();
}

void CallKitHostServiceImpl::reportNewIncomingCall(const UUID& uuid, const platform::callkit::CallUpdate& update,
                                                   const Guest& delegate, Completion completion) {
  registerDelegate(uuid, delegate);
  systemProvider()->reportNewIncomingCall(uuid, update, std::move(completion));
}

void CallKitHostServiceImpl::reportOutgoingCallStartedConnecting(const UUID& uuid,
                                                                 std::optional<platform::callkit::Date> date,
                                                                 const Guest& delegate) {
  registerDelegate(uuid, delegate);
  systemProvider()->reportOutgoingCallStartedConnecting(uuid, date);
}

void CallKitHostServiceImpl::reportOutgoingCallConnected(const UUID& uuid,
                                                         std::optional<platform::callkit::Date> date,
                                                         const Guest& delegate) {
  registerDelegate(uuid, delegate);
  systemProvider()->reportOutgoingCallConnected(uuid, date);
}

void CallKitHostServiceImpl::reportCallUpdated(const UUID& uuid, const platform::callkit::CallUpdate& update,
                                               const Guest& delegate) {
  registerDelegate(uuid, delegate);
  systemProvider()->reportCallUpdated(uuid, update);
}

void CallKitHostServiceImpl::reportCallEnded(const UUID& uuid, std::optional<platform::callkit::Date> date,
                                             platform::callkit::CallEndedReason reason, const Guest& delegate) {
  registerDelegate(uuid, delegate);
  if (isRunningOnSimulator_) pendingEndCallUUIDs_.insert(uuid);
  systemProvider()->reportCallEnded(uuid, date, reason);
}

void CallKitHostServiceImpl::invalidate() { systemProvider()->invalidate(); }

std::vector<std::shared_ptr<CallAction>> CallKitHostServiceImpl::pendingCallActions(ActionKind kind,
                                                                                    const UUID& callUUID) {
  return systemProvider()->pendingCallActions(kind, callUUID);
}

void CallKitHostServiceImpl::requestTransaction(const TransactionPtr& transaction, const Guest& delegate,
                                                Completion completion) {
  if (transaction) {
    for (const auto& action : transaction->actions()) {
      auto callAction = AsCallAction(action);
      if (!callAction) continue;
      registerDelegate(callAction->callUUID(), delegate);
      if (isRunningOnSimulator_ && action->kind() == ActionKind::endCall) {
        pendingEndCallUUIDs_.insert(callAction->callUUID());
      }
    }
  }
  systemCallController()->requestTransaction(transaction, std::move(completion));
}

void CallKitHostServiceImpl::requestTransactionWithAction(const ActionPtr& action, const Guest& delegate,
                                                          Completion completion) {
  std::vector<ActionPtr> actions;
  if (action) actions.push_back(action);
  requestTransaction(std::make_shared<Transaction>(std::move(actions)), delegate, std::move(completion));
}

void CallKitHostServiceImpl::requestTransactionWithActions(std::vector<ActionPtr> actions, const Guest& delegate,
                                                           Completion completion) {
  std::erase(actions, nullptr);
  requestTransaction(std::make_shared<Transaction>(std::move(actions)), delegate, std::move(completion));
}

std::shared_ptr<platform::callkit::CallObserver> CallKitHostServiceImpl::makeCXCallObserver() {
  return callKitCXFactory_->makeCXCallObserver();
}

// --- Routing of the screen's callbacks ---

void CallKitHostServiceImpl::routeCallAction(const ActionPtr& action, const GuestMessage& message) {
  auto callAction = AsCallAction(action);
  if (!callAction) {
    resumableAssert("Action is not a CXCallAction", __FILE__, __func__, __LINE__);
    // Nobody can own it; failing it keeps it from hanging on the screen.
    if (action) action->fail();
    return;
  }
  auto found = callDelegateMap_.find(callAction->callUUID());
  if (found == callDelegateMap_.end()) {
    EUK_LOG_ERROR("CallKitHostService: No delegate for call action: %@", action->description());
    action->fail();
    return;
  }
  if (!message(*found->second)) {
    EUK_LOG_INFO("CallKitHostService: Delegate does not handle call action: %@", action->description());
    action->fail();
  }
}

void CallKitHostServiceImpl::providerDidReset(Provider&) {
  for (const auto& delegate : delegates_) delegate->providerDidReset();
}

void CallKitHostServiceImpl::providerDidBegin(Provider&) {
  for (const auto& delegate : delegates_) delegate->providerDidBegin();
}

bool CallKitHostServiceImpl::executeTransaction(Provider&, const Transaction&) { return false; }

void CallKitHostServiceImpl::performStartCallAction(
    Provider&, const std::shared_ptr<platform::callkit::StartCallAction>& action) {
  routeCallAction(action, [&](TUOCallKitGuestServiceBase& guest) {
    return guest.providerDidPerformStartCallAction(action);
  });
}

void CallKitHostServiceImpl::performAnswerCallAction(
    Provider&, const std::shared_ptr<platform::callkit::AnswerCallAction>& action) {
  routeCallAction(action, [&](TUOCallKitGuestServiceBase& guest) {
    return guest.providerDidPerformAnswerCallAction(action);
  });
}

void CallKitHostServiceImpl::performEndCallAction(Provider&,
                                                  const std::shared_ptr<platform::callkit::EndCallAction>& action) {
  if (isRunningOnSimulator_) {
    auto requested = pendingEndCallUUIDs_.find(action->callUUID());
    if (requested == pendingEndCallUUIDs_.end()) {
      EUK_LOG_INFO("CallKitHostService: Ignore non-user initiated end call action: %@", action->description());
      action->fail();
      return;
    }
    pendingEndCallUUIDs_.erase(requested);
  }
  routeCallAction(action, [&](TUOCallKitGuestServiceBase& guest) {
    return guest.providerDidPerformEndCallAction(action);
  });
}

void CallKitHostServiceImpl::performSetHeldCallAction(
    Provider&, const std::shared_ptr<platform::callkit::SetHeldCallAction>& action) {
  routeCallAction(action, [&](TUOCallKitGuestServiceBase& guest) {
    return guest.providerDidPerformSetHeldCallAction(action);
  });
}

void CallKitHostServiceImpl::performSetMutedCallAction(
    Provider&, const std::shared_ptr<platform::callkit::SetMutedCallAction>& action) {
  routeCallAction(action, [&](TUOCallKitGuestServiceBase& guest) {
    return guest.providerDidPerformSetMutedCallAction(action);
  });
}

void CallKitHostServiceImpl::performSetGroupCallAction(
    Provider&, const std::shared_ptr<platform::callkit::SetGroupCallAction>& action) {
  routeCallAction(action, [&](TUOCallKitGuestServiceBase& guest) {
    return guest.providerDidPerformSetGroupCallAction(action);
  });
}

void CallKitHostServiceImpl::performPlayDTMFCallAction(
    Provider&, const std::shared_ptr<platform::callkit::PlayDTMFCallAction>& action) {
  routeCallAction(action, [&](TUOCallKitGuestServiceBase& guest) {
    return guest.providerDidPerformPlayDTMFCallAction(action);
  });
}

void CallKitHostServiceImpl::timedOutPerformingAction(Provider&, const ActionPtr& action) {
  routeCallAction(action, [&](TUOCallKitGuestServiceBase& guest) {
    return guest.providerTimedOutPerformingAction(action);
  });
}

void CallKitHostServiceImpl::didActivateAudioSession(Provider&, const platform::callkit::AudioSession& session) {
  for (const auto& delegate : delegates_) delegate->providerDidActivateAudioSession(session);
}

void CallKitHostServiceImpl::didDeactivateAudioSession(Provider&, const platform::callkit::AudioSession& session) {
  for (const auto& delegate : delegates_) delegate->providerDidDeactivateAudioSession(session);
}

// --- Registry ---

std::shared_ptr<CallKitHostServiceImpl> CallKitHostServiceImplMake(
    SRLRegistry& registry, std::shared_ptr<const TUOCallKitHostServiceConfiguration> configuration) {
  using orvandakit_settings_deps::TUOAppConfiguration;
  const SRLScopeTagSet noTags{};
  auto appConfiguration = std::static_pointer_cast<TUOAppConfiguration>(
      registry.internalOptionalService(&SRLAPIRecord<TUOAppConfiguration>, noTags));
  auto factory = std::static_pointer_cast<CallKitCXFactory>(
      registry.internalService(&SRLAPIRecord<CallKitCXFactory>, noTags));
  if (!factory) vantrel::fatalProgrammingError("CallKitCXFactory is required to construct CallKitHostServiceImpl");
  auto orvandaKitGuest = std::static_pointer_cast<TUOCallKitGuestService>(
      registry.internalOptionalService(&SRLAPIRecord<TUOCallKitGuestService>, noTags));
  auto juxGuest = std::static_pointer_cast<WXKCallKitGuestService>(
      registry.internalOptionalService(&SRLAPIRecord<WXKCallKitGuestService>, noTags));
  return CallKitHostServiceImpl::create(std::move(configuration), std::move(appConfiguration), std::move(factory),
                                        std::move(orvandaKitGuest), std::move(juxGuest));
}

void TUOAddCallKitHostServiceBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<TUOCallKitHostService, CallKitHostServiceImpl>();
}

void TUOAddCallKitCXFactoryBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<CallKitCXFactory, CallKitCXFactoryImpl>();
}
