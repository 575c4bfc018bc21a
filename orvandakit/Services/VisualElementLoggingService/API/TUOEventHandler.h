#pragma once

// The two generated classes that connect the meeting client's element tree
// to the event-log client: the log-source provider, which sends the client's
// interaction events to its own log source, and the validators record.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"
#include "logging/HUVVisualElements.h"
#include "logging/YIQBramwispLoggerProvider.h"

// What the interaction-logging library looks up of every component: its
// event handler (one per account) and its validators (application scope).
// Their own module does not reach the registry, so the records live here.
class HUVEventHandler {
 public:
  virtual ~HUVEventHandler() = default;
};
SRL_MULTIBOUND_API(HUVEventHandler, SRLScopeTypeAccount);

class HUVValidationSubscriber {
 public:
  virtual ~HUVValidationSubscriber() = default;
  virtual std::vector<std::shared_ptr<const HUVComponentID>> componentIDs() const = 0;
  virtual std::vector<int32_t> validatorIDs() const = 0;
};
SRL_MULTIBOUND_API(HUVValidationSubscriber, SRLScopeTypeApplication);

// An account's log request, sent with the events of side channels.
class TUOLogRequestProviderService {
 public:
  virtual ~TUOLogRequestProviderService() = default;
  virtual std::shared_ptr<google::protobuf::Message> logRequest() = 0;
};
SRL_API_DECLARATION(TUOLogRequestProviderService, "LogRequestProvider", SRLScopeTypeAccount, false, false);

// The meeting client's component ("orvanda_kit_ios"), made once.
std::shared_ptr<const HUVComponentID> TUOEventHandlerComponentID();

// The log request of an account (its event-log client's business).
using TUOLogRequestProvider = std::function<std::shared_ptr<google::protobuf::Message>(const EUKAccountIDRef&)>;

class HUVGenerated_TUOEventHandler_TUOBramwispLogSourceProvider : public HUVTreeBasedEventHandler,
                                                                   public HUVLogExtensionProvider,
                                                                   public HUVEventHandler {
 public:
  // Events go to |logSource| through a logger of |bramwispLoggerProvider|
  // (none without a provider: the events are dropped).
  HUVGenerated_TUOEventHandler_TUOBramwispLogSourceProvider(EUKAccountIDRef accountID,
                                                            std::shared_ptr<YIQBramwispLoggerProvider> bramwispLoggerProvider,
                                                            int32_t logSource, TUOLogRequestProvider logRequestProvider);

  const EUKAccountIDRef& accountID() const { return accountID_; }
  // The stored account's log request, whatever the side channels are.
  std::shared_ptr<google::protobuf::Message> logExtensionMessageForSideChannels(
      const std::vector<std::shared_ptr<const HUVSideChannel>>& sideChannels) override;
  bool invokeOnUIThread() const override { return false; }

 private:
  EUKAccountIDRef accountID_;
  TUOLogRequestProvider logRequestProvider_;
};

class HUVGenerated_zintramac_iPhone_OrvandaKit_Source_Common_VisualElementLogging_TUOEventHandler_validators
    : public HUVValidationSubscriber {
 public:
  std::vector<std::shared_ptr<const HUVComponentID>> componentIDs() const override {
    return {TUOEventHandlerComponentID()};
  }
  std::vector<int32_t> validatorIDs() const override { return {5}; }
};
