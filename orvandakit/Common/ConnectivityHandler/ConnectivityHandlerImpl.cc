#include "orvandakit/Common/ConnectivityHandler/ConnectivityHandlerImpl.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Common/Dispatcher/Dispatcher.h"
#include "orvandakit/Common/Log/OrvandaLog.h"
#include "platform/ui/Screen.h"

namespace {

using platform::storage::NotificationCenter;

// The scheme of a link ("tel" of "tel:+1555"), absent when the text does not
// start with a well-formed scheme.
std::optional<std::string> connectivitySchemeOf(const std::string& url) {
  const size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  if (!std::isalpha(static_cast<unsigned char>(url[0]))) return std::nullopt;
  const bool wellFormed = std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
  if (!wellFormed) return std::nullopt;
  return url.substr(0, colon);
}

}  // namespace

ConnectivityDeviceFacts ConnectivityDeviceFacts::system() {
  ConnectivityDeviceFacts facts;
  facts.isPhone = [] { return platform::ui::Device::userInterfaceIdiom() == platform::ui::UserInterfaceIdiom::Phone; };
  // The desktop has no dialer of its own; the cellular providers decide.
  facts.canOpenURL = [](const std::string& url) { return url.size() > 4; };
  facts.telephony = platform::device::TelephonyNetworkInfo::system();
  return facts;
}

ConnectivityHandlerImpl::ConnectivityHandlerImpl(EUKReachability::Ptr reachability, ConnectivityDeviceFacts device)
    : ConnectivityHandlerBase(true), reachability_(std::move(reachability)), device_(std::move(device)) {}

std::shared_ptr<ConnectivityHandlerImpl> ConnectivityHandlerImpl::create(EUKReachability::Ptr reachability,
                                                                         ConnectivityDeviceFacts device) {
  std::shared_ptr<ConnectivityHandlerImpl> handler(
      new ConnectivityHandlerImpl(std::move(reachability), std::move(device)));
  handler->start();
  return handler;
}

void ConnectivityHandlerImpl::start() {
  std::weak_ptr<ConnectivityHandlerImpl> weakSelf = weak_from_this();
  // Changes come from any sender: a handler may be given a monitor shared
  // with others, and every monitor reports the same device.
  reachabilityObserver_ = NotificationCenter::defaultCenter().addObserver(
      kEUKReachabilityChangedNotification, nullptr, nullptr, [weakSelf](const platform::storage::Notification&) {
        if (auto self = weakSelf.lock()) self->fetchConnectivityStatus();
      });
  foregroundObserver_ = NotificationCenter::defaultCenter().addObserver(
      platform::storage::kApplicationWillEnterForegroundNotification, nullptr, nullptr,
      [weakSelf](const platform::storage::Notification&) {
        if (auto self = weakSelf.lock()) self->willEnterForeground();
      });
  Dispatcher::executeOnMain([weakSelf] {
    auto self = weakSelf.lock();
    if (!self || !self->reachability_) return;
    self->reachability_->startWithCompletionHandler([weakSelf] {
      auto self = weakSelf.lock();
      if (!self) return;
      self->reachabilityIsValid_ = true;
      self->updateInternetAvailable(self->reachability_->isReachable());
    });
  });
}

ConnectivityHandlerImpl::~ConnectivityHandlerImpl() {
  reachabilityIsValid_ = false;
  if (reachability_) reachability_->stop();
}

void ConnectivityHandlerImpl::fetchConnectivityStatus() {
  std::weak_ptr<ConnectivityHandlerImpl> weakSelf = weak_from_this();
  Dispatcher::executeOnMain([weakSelf] {
    auto self = weakSelf.lock();
    if (self && self->reachability_) self->updateInternetAvailable(self->reachability_->isReachable());
  });
}

void ConnectivityHandlerImpl::willEnterForeground() {
  if (reachabilityIsValid_) fetchConnectivityStatus();
}

void ConnectivityHandlerImpl::updateInternetAvailable(bool available) {
  if (available == isInternetAvailable()) return;
  const bool value = available;
  orvandakit::Log::info([&] {
    return LogMessage{"ConnectivityHandler: IsInternetAvailable changed to: ",
                      LogValue(std::string(value ? "true" : "false"), DataClassification::noUserData), "."};
  });
  setInternetAvailable(available);
}

bool ConnectivityHandlerImpl::isPstnConnectionPossible(const std::optional<std::string>& url) const {
  if (!url || url->empty()) {
    orvandakit::Log::info("PSTN URL is empty or nil.");
    return false;
  }
  if (!device_.isPhone || !device_.isPhone()) {
    orvandakit::Log::info("Can't make PSTN call on device.");
    return false;
  }
  const std::optional<std::string> scheme = connectivitySchemeOf(*url);
  if (scheme != std::optional<std::string>("tel")) {
    const std::string shown = scheme.value_or("nil");
    orvandakit::Log::info([&] {
      return LogMessage{"Invalid URL scheme, expected tel but got: ",
                        LogValue(shown, DataClassification::serverKnownUserData)};
    });
    return false;
  }
  if (!device_.canOpenURL || !device_.canOpenURL(*url)) return false;
  if (!device_.telephony) return false;
  const auto providers = device_.telephony->serviceSubscriberCellularProviders();
  return std::any_of(providers.begin(), providers.end(), [](const platform::device::CellularProvider& provider) {
    return provider.mobileNetworkCode && !provider.mobileNetworkCode->empty() &&
           *provider.mobileNetworkCode != "65535";
  });
}

void TUOAddConnectivityHandlerBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<ConnectivityHandler, ConnectivityHandlerImpl>();
}
