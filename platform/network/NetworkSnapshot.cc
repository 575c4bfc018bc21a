#include "platform/network/NetworkSnapshot.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <fstream>
#include <sstream>

namespace platform::network {

namespace {

constexpr unsigned kRouteUp = 0x1;        // RTF_UP
constexpr unsigned kRouteReject = 0x200;  // RTF_REJECT

std::vector<std::string> splitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  std::string field;
  while (in >> field) fields.push_back(field);
  return fields;
}

bool parseHex(const std::string& text, unsigned long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtoul(text.c_str(), &end, 16);
  return end && *end == '\0';
}

std::optional<std::string> readSmallFile(const char* path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void addUnique(std::vector<std::string>& names, const std::string& name) {
  for (const auto& n : names) {
    if (n == name) return;
  }
  names.push_back(name);
}

}  // namespace

bool NetworkInterface::cellular() const {
  for (const char* prefix : {"wwan", "rmnet", "ccmni", "pdp_ip", "wwp"}) {
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

const NetworkInterface* NetworkSnapshot::find(std::string_view name) const {
  for (const auto& i : interfaces) {
    if (i.name == name) return &i;
  }
  return nullptr;
}

std::vector<std::string> parseIpv4DefaultRoutes(std::string_view table) {
  // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
  std::vector<std::string> names;
  std::istringstream in{std::string(table)};
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    auto f = splitFields(line);
    unsigned long destination, flags, mask;
    if (f.size() < 8 || !parseHex(f[1], destination) || !parseHex(f[3], flags) || !parseHex(f[7], mask)) continue;
    if (destination == 0 && mask == 0 && (flags & kRouteUp) && !(flags & kRouteReject)) addUnique(names, f[0]);
  }
  return names;
}

std::vector<std::string> parseIpv6DefaultRoutes(std::string_view table) {
  // dest prefixlen src srcprefixlen nexthop metric refcnt use flags iface
  std::vector<std::string> names;
  std::istringstream in{std::string(table)};
  std::string line;
  while (std::getline(in, line)) {
    auto f = splitFields(line);
    unsigned long prefix, flags;
    if (f.size() < 10 || !parseHex(f[1], prefix) || !parseHex(f[8], flags)) continue;
    if (f[0] != std::string(32, '0') || prefix != 0) continue;
    if (!(flags & kRouteUp) || (flags & kRouteReject) || f[9] == "lo") continue;
    addUnique(names, f[9]);
  }
  return names;
}

std::optional<NetworkSnapshot> readNetworkSnapshot() {
  struct ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return std::nullopt;
  NetworkSnapshot snapshot;
  for (auto* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    NetworkInterface* iface = nullptr;
    for (auto& i : snapshot.interfaces) {
      if (i.name == a->ifa_name) iface = &i;
    }
    if (!iface) {
      NetworkInterface added;
      added.name = a->ifa_name;
      snapshot.interfaces.push_back(std::move(added));
      iface = &snapshot.interfaces.back();
    }
    iface->up = a->ifa_flags & IFF_UP;
    iface->running = a->ifa_flags & IFF_RUNNING;
    iface->loopback = a->ifa_flags & IFF_LOOPBACK;
    if (!a->ifa_addr) continue;
    if (a->ifa_addr->sa_family == AF_INET) {
      Ipv4Network net;
      net.address = ntohl(reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr);
      if (a->ifa_netmask) net.netmask = ntohl(reinterpret_cast<const sockaddr_in*>(a->ifa_netmask)->sin_addr.s_addr);
      iface->ipv4.push_back(net);
    } else if (a->ifa_addr->sa_family == AF_INET6) {
      const auto* addr = &reinterpret_cast<const sockaddr_in6*>(a->ifa_addr)->sin6_addr;
      if (!IN6_IS_ADDR_LINKLOCAL(addr) && !IN6_IS_ADDR_LOOPBACK(addr)) iface->hasGlobalIpv6 = true;
    }
  }
  ::freeifaddrs(list);

  auto v4 = readSmallFile("/proc/net/route");
  auto v6 = readSmallFile("/proc/net/ipv6_route");
  snapshot.routesKnown = v4 || v6;
  if (v4) snapshot.defaultRouteInterfaces = parseIpv4DefaultRoutes(*v4);
  if (v6) {
    for (const auto& name : parseIpv6DefaultRoutes(*v6)) addUnique(snapshot.defaultRouteInterfaces, name);
  }
  return snapshot;
}

}  // namespace platform::network
