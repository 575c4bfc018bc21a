#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/network/NetworkSnapshot.h"

namespace platform::network {

// What a reachability target watches: an IPv4 address (0.0.0.0 for the
// internet in general) or a host name.
struct ReachabilityEndpoint {
  // Host byte order; used when hostName is empty.
  uint32_t ipv4 = 0;
  uint16_t port = 0;
  std::string hostName;

  static ReachabilityEndpoint anyAddress() { return {}; }
  static ReachabilityEndpoint address(uint32_t ipv4, uint16_t port = 0) { return {ipv4, port, {}}; }
  // Empty for text that is not a valid DNS name or IPv4 literal. IPv4
  // literals become address endpoints.
  static std::optional<ReachabilityEndpoint> host(std::string_view name);
  bool operator==(const ReachabilityEndpoint&) const = default;
};

// The flags a target would report on this snapshot. Host names are judged
// without resolving them (a lookup would block): "localhost" is local, any
// other name is as reachable as the internet in general.
//  - loopback or own addresses: reachable, local, direct
//  - the link-local network 169.254/16: reachable and direct when a usable
//    non-cellular interface has IPv4 (the "local Wi-Fi" target)
//  - addresses on an attached subnet: reachable, direct
//  - anything else: reachable when a usable interface carries a default
//    route (or, with unknown routes, when any usable interface exists);
//    cellular when that interface is a mobile-broadband one.
uint32_t evaluateReachability(const NetworkSnapshot& snapshot, const ReachabilityEndpoint& endpoint);

}  // namespace platform::network
