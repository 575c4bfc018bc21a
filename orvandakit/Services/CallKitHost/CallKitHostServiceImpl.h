#pragma once

// Owns the process's call-screen provider and call controller and routes the
// screen's callbacks to the guest apps: an action about one call goes to the
// guest registered for that call, provider-wide callbacks go to every guest.
// Main queue only; the provider delivers its callbacks there.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/BackendConfig/TUOAppConfiguration.h"
#include "orvandakit/Services/CallKitHost/CallKitCXFactory.h"
#include "orvandakit/Services/CallKitHost/TUOCallKitGuestService.h"
#include "orvandakit/Services/CallKitHost/TUOCallKitHostService.h"
#include "orvandakit/Services/CallKitHost/TUOCallKitHostServiceConfiguration.h"
#include "platform/callkit/Provider.h"

class SRLBindingsModuleBuilder;

class CallKitHostServiceImpl : public TUOCallKitHostService,
                               public platform::callkit::ProviderDelegate,
                               public std::enable_shared_from_this<CallKitHostServiceImpl> {
 public:
  // The PNG data of the named image, none when there is no such image or it
  // has no PNG form.
  using IconImageDataLoader = std::function<std::optional<std::vector<uint8_t>>(const std::string& imageName)>;

  // Makes the service and at once its provider, so the provider has its
  // delegate from the start. A null configuration means the default one.
  static std::shared_ptr<CallKitHostServiceImpl> create(
      std::shared_ptr<const TUOCallKitHostServiceConfiguration> configuration,
      std::shared_ptr<orvandakit_settings_deps::TUOAppConfiguration> appConfiguration,
      std::shared_ptr<CallKitCXFactory> callKitCXFactory, std::shared_ptr<TUOCallKitGuestService> orvandaKitGuestService,
      std::shared_ptr<WXKCallKitGuestService> juxGuestService, IconImageDataLoader iconImageDataLoader = nullptr);

  // Use create(); the provider needs the finished object as its delegate.
  CallKitHostServiceImpl(std::shared_ptr<const TUOCallKitHostServiceConfiguration> configuration,
                         std::shared_ptr<orvandakit_settings_deps::TUOAppConfiguration> appConfiguration,
                         std::shared_ptr<CallKitCXFactory> callKitCXFactory,
                         std::shared_ptr<TUOCallKitGuestService> orvandaKitGuestService,
                         std::shared_ptr<WXKCallKitGuestService> juxGuestService,
                         IconImageDataLoader iconImageDataLoader);

  // TUOCallKitHostService.
  std::shared_ptr<const TUOCallKitHostServiceConfiguration> configuration() const override {
    return callKitConfiguration_;
  }
  std::vector<platform::callkit::TransactionPtr> pendingTransactions() override;
  void reportNewIncomingCall(const platform::callkit::UUID& uuid, const platform::callkit::CallUpdate& update,
                             const Guest& delegate, Completion completion) override;
  void reportOutgoingCallStartedConnecting(const platform::callkit::UUID& uuid,
                                           std::optional<platform::callkit::Date> date,
                                           const Guest& delegate) override;
  void reportOutgoingCallConnected(const platform::callkit::UUID& uuid, std::optional<platform::callkit::Date> date,
                                   const Guest& delegate) override;
  void reportCallUpdated(const platform::callkit::UUID& uuid, const platform::callkit::CallUpdate& update,
                         const Guest& delegate) override;
  void reportCallEnded(const platform::callkit::UUID& uuid, std::optional<platform::callkit::Date> date,
                       platform::callkit::CallEndedReason reason, const Guest& delegate) override;
  void invalidate() override;
  std::vector<std::shared_ptr<platform::callkit::CallAction>> pendingCallActions(
      platform::callkit::ActionKind kind, const platform::callkit::UUID& callUUID) override;
  void requestTransaction(const platform::callkit::TransactionPtr& transaction, const Guest& delegate,
                          Completion completion) override;
  void requestTransactionWithAction(const platform::callkit::ActionPtr& action, const Guest& delegate,
                                    Completion completion) override;
  void requestTransactionWithActions(std::vector<platform::callkit::ActionPtr> actions, const Guest& delegate,
                                     Completion completion) override;
  std::shared_ptr<platform::callkit::CallObserver> makeCXCallObserver() override;

  // ProviderDelegate.
  void providerDidReset(platform::callkit::Provider& provider) override;
  void providerDidBegin(platform::callkit::Provider& provider) override;
  // Answers false: the actions come one by one to the routing below.
  bool executeTransaction(platform::callkit::Provider& provider,
                          const platform::callkit::Transaction& transaction) override;
  void performStartCallAction(platform::callkit::Provider& provider,
                              const std::shared_ptr<platform::callkit::StartCallAction>& action) override;
  void performAnswerCallAction(platform::callkit::Provider& provider,
                               const std::shared_ptr<platform::callkit::AnswerCallAction>& action) override;
  void performEndCallAction(platform::callkit::Provider& provider,
                            const std::shared_ptr<platform::callkit::EndCallAction>& action) override;
  void performSetHeldCallAction(platform::callkit::Provider& provider,
                                const std::shared_ptr<platform::callkit::SetHeldCallAction>& action) override;
  void performSetMutedCallAction(platform::callkit::Provider& provider,
                                 const std::shared_ptr<platform::callkit::SetMutedCallAction>& action) override;
  void performSetGroupCallAction(platform::callkit::Provider& provider,
                                 const std::shared_ptr<platform::callkit::SetGroupCallAction>& action) override;
  void performPlayDTMFCallAction(platform::callkit::Provider& provider,
                                 const std::shared_ptr<platform::callkit::PlayDTMFCallAction>& action) override;
  void timedOutPerformingAction(platform::callkit::Provider& provider,
                                const platform::callkit::ActionPtr& action) override;
  void didActivateAudioSession(platform::callkit::Provider& provider,
                               const platform::callkit::AudioSession& session) override;
  void didDeactivateAudioSession(platform::callkit::Provider& provider,
                                 const platform::callkit::AudioSession& session) override;

  // Inspection.
  const std::string& iconName() const { return iconName_; }
  const platform::callkit::ProviderConfiguration& providerConfiguration() const { return providerConfiguration_; }
  const std::vector<std::shared_ptr<TUOCallKitGuestServiceBase>>& delegates() const { return delegates_; }
  const std::set<platform::callkit::UUID>& pendingEndCallUUIDs() const { return pendingEndCallUUIDs_; }
  bool isRunningOnSimulator() const { return isRunningOnSimulator_; }
  // Nothing in the app turns simulator mode on; tests do.
  void setRunningOnSimulatorForTesting(bool value) { isRunningOnSimulator_ = value; }

 private:
  // Sends one guest message for a call action: true when a guest took it.
  using GuestMessage = std::function<bool(TUOCallKitGuestServiceBase&)>;

  const std::shared_ptr<platform::callkit::Provider>& systemProvider();
  const std::shared_ptr<platform::callkit::CallController>& systemCallController();
  void registerDelegate(const platform::callkit::UUID& callUUID, const Guest& delegate);
  void routeCallAction(const platform::callkit::ActionPtr& action, const GuestMessage& message);

  std::shared_ptr<platform::callkit::Provider> systemProvider_;
  std::shared_ptr<platform::callkit::CallController> systemCallController_;
  std::set<platform::callkit::UUID> pendingEndCallUUIDs_;
  bool isRunningOnSimulator_ = false;
  const std::shared_ptr<const TUOCallKitHostServiceConfiguration> callKitConfiguration_;
  const std::shared_ptr<TUOCallKitGuestService> orvandaKitGuestService_;
  const std::shared_ptr<WXKCallKitGuestService> juxGuestService_;
  std::vector<std::shared_ptr<TUOCallKitGuestServiceBase>> delegates_;
  const std::shared_ptr<CallKitCXFactory> callKitCXFactory_;
  std::string iconName_;
  platform::callkit::ProviderConfiguration providerConfiguration_;
  std::map<platform::callkit::UUID, std::shared_ptr<TUOCallKitGuestServiceBase>> callDelegateMap_;
};

// Reads the registered configuration (the default when none) and the
// dependencies with no scope tags; stops the process without a call-screen
// factory.
std::shared_ptr<CallKitHostServiceImpl> CallKitHostServiceImplMake(
    SRLRegistry& registry, std::shared_ptr<const TUOCallKitHostServiceConfiguration> configuration);

template <>
struct SRLImplementationDeclaration<CallKitHostServiceImpl> {
  static constexpr char identifier[] = "CallKitHostServiceImpl_7463270_CallKitHostService";
  static constexpr char implementationName[] = "CallKitHostServiceImpl";
  static constexpr SRLScopeType scope = SRLScopeTypeApplication;
  static constexpr SRLLifetime lifetime = SRLLifetimeMemoized;
  using APIs = SRLTypeList<TUOCallKitHostService>;
  using Configuration = TUOCallKitHostServiceConfiguration;
  static constexpr bool configurationRequired = false;
  static std::shared_ptr<CallKitHostServiceImpl> make(const SRLFactoryContext<CallKitHostServiceImpl>& context) {
    return CallKitHostServiceImplMake(context.registry(), context.configuration());
  }
};

void TUOAddCallKitHostServiceBindings(SRLBindingsModuleBuilder& builder);
// The call-screen factory over the process's call directory.
void TUOAddCallKitCXFactoryBindings(SRLBindingsModuleBuilder& builder);
