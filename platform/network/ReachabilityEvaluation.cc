#include "platform/network/ReachabilityEvaluation.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

#include "platform/network/ReachabilityFlags.h"

namespace platform::network {

namespace {

constexpr uint32_t kLocalFlags = kReachabilityReachable | kReachabilityIsLocalAddress | kReachabilityIsDirect;

bool isValidDnsName(std::string_view name) {
  if (!name.empty() && name.back() == '.') name.remove_suffix(1);
  if (name.empty() || name.size() > 253) return false;
  size_t labelLength = 0;
  char previous = '.';
  for (char c : name) {
    if (c == '.') {
      if (labelLength == 0 || previous == '-') return false;
      labelLength = 0;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') {
      if (labelLength == 0 && c == '-') return false;
      if (++labelLength > 63) return false;
    } else {
      return false;
    }
    previous = c;
  }
  return previous != '-';
}

bool isLocalhostName(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (!lower.empty() && lower.back() == '.') lower.pop_back();
  return lower == "localhost" || (lower.size() > 10 && lower.ends_with(".localhost"));
}

bool loopbackUp(const NetworkSnapshot& s) {
  return std::any_of(s.interfaces.begin(), s.interfaces.end(), [](const auto& i) { return i.loopback && i.up; });
}

uint32_t internetFlags(const NetworkSnapshot& s) {
  const NetworkInterface* carrier = nullptr;
  if (s.routesKnown) {
    for (const auto& name : s.defaultRouteInterfaces) {
      const auto* i = s.find(name);
      if (i && i->usable()) {
        carrier = i;
        break;
      }
    }
  } else {
    // Prefer a non-cellular interface, as the platform does.
    for (const auto& i : s.interfaces) {
      if (i.usable() && (!carrier || (carrier->cellular() && !i.cellular()))) carrier = &i;
    }
  }
  if (!carrier) return 0;
  return kReachabilityReachable | (carrier->cellular() ? kReachabilityIsWWAN : 0);
}

}  // namespace

std::optional<ReachabilityEndpoint> ReachabilityEndpoint::host(std::string_view name) {
  std::string text(name);
  in_addr literal{};
  if (::inet_pton(AF_INET, text.c_str(), &literal) == 1) return address(ntohl(literal.s_addr));
  if (!isValidDnsName(name)) return std::nullopt;
  ReachabilityEndpoint endpoint;
  endpoint.hostName = std::move(text);
  return endpoint;
}

uint32_t evaluateReachability(const NetworkSnapshot& snapshot, const ReachabilityEndpoint& endpoint) {
  if (!endpoint.hostName.empty()) {
    if (isLocalhostName(endpoint.hostName)) return loopbackUp(snapshot) ? kLocalFlags : 0;
    return internetFlags(snapshot);
  }
  uint32_t address = endpoint.ipv4;
  if (address == 0) return internetFlags(snapshot);
  if ((address >> 24) == 127) return loopbackUp(snapshot) ? kLocalFlags : 0;
  if ((address & 0xffff0000u) == 0xa9fe0000u) {  // 169.254.0.0/16
    for (const auto& i : snapshot.interfaces) {
      if (i.usable() && !i.cellular() && !i.ipv4.empty()) return kReachabilityReachable | kReachabilityIsDirect;
    }
    return 0;
  }
  for (const auto& i : snapshot.interfaces) {
    if (!i.up) continue;
    for (const auto& net : i.ipv4) {
      if (net.address == address) return kLocalFlags;
    }
  }
  for (const auto& i : snapshot.interfaces) {
    if (!i.usable()) continue;
    for (const auto& net : i.ipv4) {
      if (net.netmask != 0 && net.contains(address)) {
        return kReachabilityReachable | kReachabilityIsDirect | (i.cellular() ? kReachabilityIsWWAN : 0);
      }
    }
  }
  return internetFlags(snapshot);
}

}  // namespace platform::network
