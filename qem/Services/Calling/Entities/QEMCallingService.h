#pragma once

#include <memory>
#include <string>

#include "app/Async/YOXPromise.h"
#include "app/PubSub/PSPublisher.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "qem/Services/Calling/Entities/QEMCallContext.h"
#include "qem/Services/Calling/Entities/QEMCallingOptions.h"
#include "qem/Services/Calling/Entities/QEMCallingResolveInfo.h"

// The host's way to place or join calls through the meeting guest, one per
// account. It publishes QEMCallContextDidChangeEvent on itself when the
// ongoing call changes.
class QEMCallingService : public virtual PSPublisher {
 public:
  ~QEMCallingService() override = default;

  // The promise settles with the call's outcome; resolve infos of other
  // classes than the four of QEMCallingResolveInfo.h fail it.
  virtual YOXPromisePtr placeCall(std::shared_ptr<const QEMCallingResolveInfo> resolveInfo,
                                  std::shared_ptr<const QEMCallingOptions> options) = 0;
  virtual YOXPromisePtr placeCall(std::shared_ptr<const QEMCallingResolveInfo> resolveInfo,
                                  std::shared_ptr<const QEMCallingOptions> options, const std::string& uuid) = 0;
  virtual void leaveOngoingCall() = 0;
  virtual bool isCallOngoing() const = 0;
  virtual bool isCapableOfDirectQemCalling() const = 0;
  virtual bool isOutgoingRingingSupported() const = 0;
  virtual bool isOutgoingRingingDisabled() const = 0;
  virtual std::string upgradeURL() const = 0;
  virtual void updateCallingCapabilitiesSharedSettings() = 0;
  virtual void removeCallingCapabilitiesSharedSettings() = 0;
};

SRL_API(QEMCallingService, SRLScopeTypeAccount);
