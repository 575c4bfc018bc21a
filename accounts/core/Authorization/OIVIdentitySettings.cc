#include "accounts/core/Authorization/OIVIdentitySettings.h"

#include "accounts/Kestrow/PUZConfiguration.h"
#include "accounts/Kestrow/PUZKestrowBindings.h"
#include "accounts/core/URL/OIVURLUtilities.h"
#include "app/Dispatch/QEMDispatch.h"
#include "app/Observable/Bridges/CurlSessionFetcherService.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/network/CurlClient.h"

namespace {

void readSetting(const platform::storage::UserDefaults::Ptr& defaults, const char* key, std::string& value) {
  if (!defaults) return;
  auto stored = defaults->stringForKey(key);
  if (stored && !stored->empty()) value = *stored;
}

void curlHead(const std::string& method, const std::string& url) {
  platform::network::CurlRequest request;
  request.method = method;
  request.url = url;
  request.allowedSchemes = {"https"};
  request.timeout = std::chrono::seconds(30);
  // The answer is not wanted.
  request.onBody = [](std::string_view) { return true; };
  (void)platform::network::CurlClient::send(std::move(request));
}

}  // namespace

OIVIdentitySettings OIVIdentitySettings::current(platform::storage::UserDefaults::Ptr defaults) {
  if (!defaults) defaults = platform::storage::UserDefaults::standard();
  OIVIdentitySettings settings;
  readSetting(defaults, kClientIDKey, settings.clientID);
  readSetting(defaults, kAppGroupKey, settings.appGroup);
  readSetting(defaults, kAccountManagerHostKey, settings.accountManagerHost);
  readSetting(defaults, kDefaultAuthScopeKey, settings.defaultAuthScope);
  return settings;
}

std::optional<std::string> OIVIssueTokenURL(const std::string& accountManagerHost) {
  if (accountManagerHost.empty() || accountManagerHost.find_first_of("/?#@") != std::string::npos) return std::nullopt;
  auto url = OIVURLWithString("https://" + accountManagerHost + "/v1/issuetoken");
  return url && OIVURLMayOpenFromOutsideData(*url) ? url : std::nullopt;
}

std::shared_ptr<vantrel::SessionFetcherService> OIVMakeSharedSSOFetcherService(const OIVIdentitySettings& settings,
                                                                             OIVWarmUpRequestSender sender) {
  // One delegate queue with one operation at a time.
  auto service = std::make_shared<vantrel::CurlSessionFetcherService>(
      platform::dispatch::DispatchQueue::createSerial("Qem SSO fetcher service delegate queue"));
  if (auto url = OIVIssueTokenURL(settings.accountManagerHost)) {
    if (!sender) sender = curlHead;
    auto dispatch = QEMDispatch::hostInstance();
    auto queue = dispatch ? dispatch->userInteractiveQueue()
                          : platform::dispatch::DispatchQueue::global(platform::dispatch::QoS::UserInteractive);
    queue->async([sender, url = *url] { sender("HEAD", url); });
  }
  return service;
}

PUZConfiguration OIVMakeIdentityConfiguration(const OIVIdentitySettings& settings,
                                              std::shared_ptr<vantrel::SessionFetcherService> fetcherService) {
  PUZConfiguration configuration(settings.clientID, settings.appGroup, /*enableNoAccountMode=*/true,
                                 std::move(fetcherService));
  configuration.setEnableAccountCreationInBrowser(false);
  configuration.setEnableSafariVC(true);
  configuration.setEnablePerlwood(true);
  return configuration;
}

void OIVAddIdentityConfigurationOptions(SRLBindingsModuleBuilder& builder) {
  PUZAddConfiguratorOptions(builder, [] {
    auto settings = OIVIdentitySettings::current();
    return std::make_shared<PUZConfiguration>(
        OIVMakeIdentityConfiguration(settings, OIVMakeSharedSSOFetcherService(settings)));
  });
}
