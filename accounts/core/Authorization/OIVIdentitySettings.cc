#include "accounts/core/Authorization/OIVIdentitySettings.h"

#include <curl/curl.h>

#include "accounts/Kestrow/PUZConfiguration.h"
#include "accounts/Kestrow/PUZKestrowBindings.h"
#include "accounts/core/URL/OIVURLUtilities.h"
#include "app/Dispatch/QEMDispatch.h"
#include "app/Observable/Bridges/CurlSessionFetcherService.h"
#include "platform/dispatch/DispatchQueue.h"

namespace {

void readSetting(const platform::storage::UserDefaults::Ptr& defaults, const char* key, std::string& value) {
  if (!defaults) return;
  auto stored = defaults->stringForKey(key);
  if (stored && !stored->empty()) value = *stored;
}

void curlHead(const std::string& method, const std::string& url) {
  CURL* curl = curl_easy_init();
  if (!curl) return;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  (void)curl_easy_perform(curl);
  curl_easy_cleanup(curl);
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
