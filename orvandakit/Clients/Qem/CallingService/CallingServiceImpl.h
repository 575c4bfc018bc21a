#pragma once

// The account's calling service: turns a host resolve info and calling
// options into a conference identifier, asks for the microphone and camera
// when the call rings someone, joins through the video-call provider and
// shows the call's screen; reports failures to the user. It also keeps the
// host's calling capability of the account current (debounced by 2 s) and
// republishes ongoing-call changes as QEMCallContextDidChangeEvent on itself.
// Threading: main queue.

#include <memory>
#include <optional>
#include <string>

#include "app/Async/Promise.h"
#include "app/PubSub/PSObject.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Clients/Qem/CallingService/CallingServiceDependencies.h"
#include "orvandakit/Clients/Qem/CallingService/VoskCall.h"
#include "orvandakit/VoskKitShim/Entities/ConferenceIdentifier.h"
#include "qem/Services/Calling/Entities/QEMCallingService.h"
#include "qem/Services/Calling/Entities/QEMCallingUtmParameter.h"

class CallingServiceImpl final : public QEMCallingService, public PSObject {
 public:
  using Dependencies = calling_service_deps::CallingServiceDependencies;

  // Stops the process without an account id.
  static std::shared_ptr<CallingServiceImpl> make(EUKAccountIDRef accountID, std::shared_ptr<Dependencies> deps);

  YOXPromisePtr placeCall(std::shared_ptr<const QEMCallingResolveInfo> resolveInfo,
                          std::shared_ptr<const QEMCallingOptions> options) override;
  YOXPromisePtr placeCall(std::shared_ptr<const QEMCallingResolveInfo> resolveInfo,
                          std::shared_ptr<const QEMCallingOptions> options, const std::string& uuid) override;
  void leaveOngoingCall() override;
  bool isCallOngoing() const override;
  bool isCapableOfDirectQemCalling() const override;
  bool isOutgoingRingingSupported() const override;
  bool isOutgoingRingingDisabled() const override;
  std::string upgradeURL() const override;
  void updateCallingCapabilitiesSharedSettings() override;
  void removeCallingCapabilitiesSharedSettings() override;
  void setupSubscriptions();

  // The typed form behind placeCall: the call, or a QEMCallingError.
  Promise<VoskCallRef> placeCallPromise(std::shared_ptr<const QEMCallingResolveInfo> resolveInfo,
                                        std::shared_ptr<const QEMCallingOptions> options,
                                        std::optional<std::string> uuid);
  Promise<ConferenceIdentifier> conferenceIdentifier(const std::shared_ptr<const QEMCallingResolveInfo>& resolveInfo,
                                                     const QEMCallingOptions& options,
                                                     const std::optional<std::string>& uuid);

  ~CallingServiceImpl() override;

 private:
  CallingServiceImpl(EUKAccountIDRef accountID, std::shared_ptr<Dependencies> deps);

  Promise<Void> requestPermissions(const ConferenceIdentifier& identifier);
  VoskCallRef makeCall(const ConferenceIdentifier& identifier,
                       const std::shared_ptr<const QEMCallingResolveInfo>& resolveInfo, std::any performanceContext,
                       const std::shared_ptr<const QEMCallingOptions>& options);
  void presentCallViewController(const platform::ui::ViewController::Ptr& controller,
                                 const std::shared_ptr<const QEMCallingOptions>& options);
  void handleFailure(const Error& error, const std::any& performanceContext);
  bool isOngoingCallUUID(const std::optional<std::string>& uuid) const;
  void cancelPendingCapabilityUpdate();

  const EUKAccountIDRef accountID_;
  const std::shared_ptr<Dependencies> deps_;
  std::weak_ptr<CallingServiceImpl> weakSelf_;
  // The pending debounced capability update: set to true to cancel it.
  std::shared_ptr<bool> updateCallingCapabilitiesDelayedTask_;
};
