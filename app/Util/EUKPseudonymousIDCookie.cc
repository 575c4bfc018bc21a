#include <algorithm>
#include <cctype>

#include "app/Logging/EUKLog.h"
#include "app/Util/EUKPseudonymousIDSettings.h"
#include "app/Util/EUKPseudonymousIDStore.h"
#include "platform/network/HttpCookie.h"
#include "platform/network/HttpMessage.h"

namespace {

constexpr char kCookieName[] = "NID";

std::string lowerCase(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The host without the trailing dot of a fully qualified name.
std::string normalisedHost(std::string host) {
  if (!host.empty() && host.back() == '.') host.pop_back();
  return host;
}

}  // namespace

EUKPseudonymousIDSettings& EUKPseudonymousIDSettings::get() {
  static EUKPseudonymousIDSettings* settings = new EUKPseudonymousIDSettings();
  return *settings;
}

void EUKPseudonymousIDStore::setCookieHosts(std::vector<std::string> hosts, bool allowInsecureHTTP) {
  for (auto& host : hosts) host = normalisedHost(lowerCase(std::move(host)));
  std::erase_if(hosts, [](const std::string& h) { return h.empty() || h == "."; });
  auto& settings = EUKPseudonymousIDSettings::get();
  std::lock_guard<std::mutex> lock(settings.mutex);
  settings.cookieHosts = std::move(hosts);
  settings.allowInsecureHTTP = allowInsecureHTTP;
}

bool EUKPseudonymousIDStore::isCookieURL(std::string_view text) {
  auto url = platform::network::Url::parse(text);
  if (!url) return false;
  auto& settings = EUKPseudonymousIDSettings::get();
  std::lock_guard<std::mutex> lock(settings.mutex);
  if (url->scheme != "https" && !(settings.allowInsecureHTTP && url->scheme == "http")) return false;
  std::string host = normalisedHost(url->host);
  return std::any_of(settings.cookieHosts.begin(), settings.cookieHosts.end(), [&](const std::string& entry) {
    if (entry.front() == '.') return platform::network::hostIsOrIsUnder(host, std::string_view(entry).substr(1));
    return host == entry;
  });
}

void EUKPseudonymousIDStore::updateRequestWithPseudonymousID(platform::network::HttpRequest& request) {
  if (!isEnabled() || !isCookieURL(request.url)) return;
  std::string cookie = std::string(kCookieName) + "=" + pseudonymousID().value_or("");
  // Keep the request's other cookies; replace an NID it already carries.
  std::string merged;
  for (const auto& header : request.headers.getAll("Cookie")) {
    std::string_view rest = header;
    while (!rest.empty()) {
      size_t end = rest.find(';');
      std::string_view pair = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
      while (!pair.empty() && pair.back() == ' ') pair.remove_suffix(1);
      if (pair.empty()) continue;
      std::string_view name = pair.substr(0, pair.find('='));
      while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
      if (name == kCookieName) continue;
      merged.append(pair).append("; ");
    }
  }
  request.headers.set("Cookie", merged + cookie);
}

void EUKPseudonymousIDStore::setPseudonymousIDFromResponse(const platform::network::HttpResponse* response) {
  if (!isEnabled() || !response) return;
  if (response->url.empty()) {
    EUK_LOG_ERROR("Response URL was nil, could not set pseudonymous ID");
    return;
  }
  if (!isCookieURL(response->url)) return;
  std::string host = normalisedHost(platform::network::Url::parse(response->url)->host);
  for (const auto& header : response->headers.getAll("Set-Cookie")) {
    auto cookie = platform::network::parseSetCookie(header);
    if (!cookie || cookie->name != kCookieName) continue;
    // A cookie scoped to some other domain is not this host's to set.
    if (!platform::network::cookieDomainMatches(host, cookie->domain)) continue;
    setPseudonymousID(cookie->value);
  }
}
