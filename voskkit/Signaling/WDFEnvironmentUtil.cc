#include "voskkit/Signaling/WDFEnvironmentUtil.h"

#include <arpa/inet.h>

#include <array>
#include <mutex>

namespace {

std::mutex& environmentOverrideMutex() {
  static std::mutex mutex;
  return mutex;
}

std::array<std::string, 3>& environmentOverrides() {
  static std::array<std::string, 3> overrides;
  return overrides;
}

std::string& loksetBaseURLOverrideValue() {
  static std::string url;
  return url;
}

// Longest REST base URL taken from a setting.
constexpr size_t kEnvironmentMaxBaseURLLength = 2048;

// The environment's name within a host, per the shared table; the REST
// column differs in two rows.
std::string environmentHostLabel(uint64_t environment, bool rest, bool meetings) {
  if (environment == 2) return "preprod";
  if (environment == 3) return rest ? "loadtest" : "qual";
  if (environment == 4) return rest ? "daily" : "";
  if (environment >= 5 && environment <= 11) return "daily-" + std::to_string(environment - 5);
  if (environment == 12) return "autostage";
  if (environment == 13) return meetings ? "" : "staging";
  return "";
}

std::string environmentHost(const char* service, uint64_t environment, bool meetings) {
  const std::string label = environmentHostLabel(environment, false, meetings);
  return std::string(service) + (label.empty() ? "" : "." + label) + ".orvanda.invalid";
}

// The longest host name DNS can carry.
constexpr size_t kEnvironmentMaxHostLength = 253;

bool environmentValidPort(const std::string& text) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const int port = std::stoi(text);
  return port >= 1 && port <= 65535;
}

}  // namespace

std::string WDFEnvironmentUtil::tolvanesLoksetBaseURLForEnvironment(uint64_t environment) {
  const std::string label = environmentHostLabel(environment, true, true);
  return "https://rest" + (label.empty() ? std::string() : "." + label) + ".orvanda.invalid/tolvanes/v1_meetings/";
}

std::string WDFEnvironmentUtil::loksetBaseURLForEnvironment(uint64_t environment) {
  if (std::optional<std::string> url = loksetBaseURLOverride()) return *url;
  return tolvanesLoksetBaseURLForEnvironment(environment);
}

bool WDFEnvironmentUtil::setLoksetBaseURLOverride(const std::string& url) {
  if (!url.empty() && !isValidLoksetBaseURL(url)) return false;
  std::lock_guard<std::mutex> lock(environmentOverrideMutex());
  loksetBaseURLOverrideValue() = url;
  return true;
}

std::optional<std::string> WDFEnvironmentUtil::loksetBaseURLOverride() {
  std::lock_guard<std::mutex> lock(environmentOverrideMutex());
  if (loksetBaseURLOverrideValue().empty()) return std::nullopt;
  return loksetBaseURLOverrideValue();
}

bool WDFEnvironmentUtil::isValidLoksetBaseURL(const std::string& url) {
  if (url.size() > kEnvironmentMaxBaseURLLength) return false;
  bool secure = url.rfind("https://", 0) == 0;
  if (!secure && url.rfind("http://", 0) != 0) return false;
  const size_t authorityStart = secure ? 8 : 7;
  const size_t pathStart = url.find('/', authorityStart);
  if (pathStart == std::string::npos || url.back() != '/') return false;
  for (size_t i = pathStart; i < url.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    // A plain path: no query, fragment, escapes, spaces or control bytes.
    if (c <= ' ' || c >= 0x7f || c == '?' || c == '#' || c == '%' || c == '\\') return false;
  }
  if (url.find("/../") != std::string::npos || url.find("/./") != std::string::npos) return false;
  std::string authority = url.substr(authorityStart, pathStart - authorityStart);
  const bool hasPort = authority.rfind(':') != std::string::npos && authority.back() != ']';
  if (!hasPort) authority += ":" + std::to_string(kDefaultPort);
  if (!isValidEndpointAddress(authority)) return false;
  // Without TLS only this machine may be reached.
  return secure || isLoopbackAddress(authority);
}

std::string WDFEnvironmentUtil::meetingsGRPCHostForEnvironment(uint64_t environment) {
  return environmentHost("meetings", environment, true);
}

std::string WDFEnvironmentUtil::lasGRPCHostForEnvironment(uint64_t environment) {
  return environmentHost("broadcast", environment, false);
}

std::string WDFEnvironmentUtil::rtcSupportGRPCHostForEnvironment(uint64_t environment) {
  return environmentHost("support-data", environment, false);
}

std::string WDFEnvironmentUtil::addressForBackEnd(WDFBackEnd backEnd, uint64_t environment) {
  if (std::optional<std::string> address = endpointOverride(backEnd)) return *address;
  switch (backEnd) {
    case WDFBackEnd::kMeetings:
      return channelWithHost(meetingsGRPCHostForEnvironment(environment), kDefaultPort);
    case WDFBackEnd::kLAS:
      return channelWithHost(lasGRPCHostForEnvironment(environment), kDefaultPort);
    case WDFBackEnd::kRTCSupport:
      return channelWithHost(rtcSupportGRPCHostForEnvironment(environment), kDefaultPort);
  }
  return channelWithHost(meetingsGRPCHostForEnvironment(environment), kDefaultPort);
}

bool WDFEnvironmentUtil::setEndpointOverride(WDFBackEnd backEnd, const std::string& address) {
  if (!address.empty() && !isValidEndpointAddress(address)) return false;
  std::lock_guard<std::mutex> lock(environmentOverrideMutex());
  environmentOverrides()[static_cast<size_t>(backEnd)] = address;
  return true;
}

std::optional<std::string> WDFEnvironmentUtil::endpointOverride(WDFBackEnd backEnd) {
  std::lock_guard<std::mutex> lock(environmentOverrideMutex());
  const std::string& address = environmentOverrides()[static_cast<size_t>(backEnd)];
  if (address.empty()) return std::nullopt;
  return address;
}

std::string WDFEnvironmentUtil::channelWithHost(const std::string& host, int port) {
  return host + ":" + std::to_string(port);
}

bool WDFEnvironmentUtil::isValidEndpointAddress(const std::string& address) {
  if (!address.empty() && address.front() == '[') {
    const size_t close = address.find(']');
    if (close == std::string::npos || close + 1 >= address.size() || address[close + 1] != ':') return false;
    const std::string host = address.substr(1, close - 1);
    if (host.empty() || host.size() > kEnvironmentMaxHostLength) return false;
    for (char c : host) {
      const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      if (!hex && c != ':' && c != '.') return false;
    }
    return environmentValidPort(address.substr(close + 2));
  }
  const size_t colon = address.find(':');
  if (colon == std::string::npos || address.find(':', colon + 1) != std::string::npos) return false;
  const std::string host = address.substr(0, colon);
  if (host.empty() || host.size() > kEnvironmentMaxHostLength) return false;
  for (char c : host) {
    const bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
                         c == '-' || c == '_';
    if (!allowed) return false;
  }
  return environmentValidPort(address.substr(colon + 1));
}

bool WDFEnvironmentUtil::isLoopbackAddress(const std::string& address) {
  std::string host = address;
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    if (close == std::string::npos) return false;
    host = host.substr(1, close - 1);
    return host == "::1";
  }
  const size_t colon = host.rfind(':');
  if (colon != std::string::npos) host = host.substr(0, colon);
  if (host == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) != 1) return false;
  return (ntohl(v4.s_addr) >> 24) == 127;
}
