#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::network {

// IPv4 addresses are kept in host byte order.
struct Ipv4Network {
  uint32_t address = 0;
  uint32_t netmask = 0;
  bool contains(uint32_t other) const { return (address & netmask) == (other & netmask); }
  bool operator==(const Ipv4Network&) const = default;
};

struct NetworkInterface {
  std::string name;
  bool up = false;
  bool running = false;
  bool loopback = false;
  std::vector<Ipv4Network> ipv4;
  // A global-scope IPv6 address (not link-local, not loopback).
  bool hasGlobalIpv6 = false;

  // Carries traffic beyond this host.
  bool usable() const { return up && running && !loopback && (!ipv4.empty() || hasGlobalIpv6); }
  // Mobile-broadband interfaces, recognised by the names Linux drivers give
  // them.
  bool cellular() const;
  bool operator==(const NetworkInterface&) const = default;
};

// What the host's network looks like at one moment.
struct NetworkSnapshot {
  std::vector<NetworkInterface> interfaces;
  // Whether the routing tables could be read at all.
  bool routesKnown = false;
  // Interfaces that carry a default route (IPv4 or IPv6), in table order.
  std::vector<std::string> defaultRouteInterfaces;

  const NetworkInterface* find(std::string_view name) const;
  bool operator==(const NetworkSnapshot&) const = default;
};

// Reads the interfaces (getifaddrs) and default routes (/proc/net/route,
// /proc/net/ipv6_route). Empty when the interface list cannot be read.
std::optional<NetworkSnapshot> readNetworkSnapshot();

// Parsers of the two route tables, exposed for tests: the interfaces with a
// usable default route.
std::vector<std::string> parseIpv4DefaultRoutes(std::string_view procNetRoute);
std::vector<std::string> parseIpv6DefaultRoutes(std::string_view procNetIpv6Route);

}  // namespace platform::network
