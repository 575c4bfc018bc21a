#pragma once

// The client's one answer to "is the internet reachable now" and "can this
// device dial this telephone link over its cellular network". Follows an
// EUKReachability monitor and publishes ReachabilityStatusChangedEvent (with
// itself as publisher) each time the internet answer changes.
// Threading: the answer is written on the main queue only; the telephone
// check keeps no state and runs on the caller's thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/PubSub/PSObject.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/Util/EUKReachability.h"
#include "orvandakit/Services/SmallServices/SmallServiceInterfaces.h"
#include "platform/device/CellularProviders.h"
#include "platform/storage/NotificationCenter.h"

// What the telephone check reads of the device; the defaults read the real
// device (the main screen's idiom, the system telephony).
struct ConnectivityDeviceFacts {
  std::function<bool()> isPhone;
  // Whether the system has a handler for the link.
  std::function<bool(const std::string& url)> canOpenURL;
  std::shared_ptr<platform::device::TelephonyNetworkInfo> telephony;

  static ConnectivityDeviceFacts system();
};

class ConnectivityHandlerImpl : public ConnectivityHandlerBase,
                                public PSObject,
                                public std::enable_shared_from_this<ConnectivityHandlerImpl> {
 public:
  // Starts the monitor on the main queue (at once when already there). Until
  // its first status arrives the answer is true.
  static std::shared_ptr<ConnectivityHandlerImpl> create(EUKReachability::Ptr reachability,
                                                         ConnectivityDeviceFacts device = ConnectivityDeviceFacts::system());
  ~ConnectivityHandlerImpl() override;

  bool isPstnConnectionPossible(const std::optional<std::string>& url) const override;

  // Notification handlers: the monitor posted a change; the app returns to
  // the foreground (a refresh only once the first status has arrived).
  void fetchConnectivityStatus();
  void willEnterForeground();

  bool reachabilityIsValid() const { return reachabilityIsValid_; }

 private:
  ConnectivityHandlerImpl(EUKReachability::Ptr reachability, ConnectivityDeviceFacts device);
  void start();
  void updateInternetAvailable(bool available);

  EUKReachability::Ptr reachability_;
  bool reachabilityIsValid_ = false;
  ConnectivityDeviceFacts device_;
  platform::storage::NotificationObserverToken reachabilityObserver_;
  platform::storage::NotificationObserverToken foregroundObserver_;
};

template <>
struct SRLImplementationDeclaration<ConnectivityHandlerImpl> {
  static constexpr char identifier[] = "ConnectivityHandlerImpl_2032228_ConnectivityHandler";
  static constexpr SRLScopeType scope = SRLScopeTypeApplication;
  static constexpr SRLLifetime lifetime = SRLLifetimeMemoized;
  using APIs = SRLTypeList<ConnectivityHandler>;
  // Watches general internet reachability.
  static std::shared_ptr<ConnectivityHandlerImpl> make(const SRLFactoryContext<ConnectivityHandlerImpl>&) {
    return ConnectivityHandlerImpl::create(EUKReachability::create());
  }
};

class SRLBindingsModuleBuilder;
void TUOAddConnectivityHandlerBindings(SRLBindingsModuleBuilder& builder);
