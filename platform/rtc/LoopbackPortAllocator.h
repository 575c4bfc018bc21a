#pragma once

// A port allocator for calls whose endpoint is on 127.0.0.1: it gathers on
// the loopback adapter only. The engine configuration turns on ports bound to
// the any-address (0.0.0.0 / ::), which would reach past loopback, after the
// allocator is made; so the flag is dropped when each session is created,
// whatever was set before.
// Threading: that of cricket::BasicPortAllocator.

#include <p2p/client/basic_port_allocator.h>

namespace platform::rtc {

class LoopbackPortAllocator : public cricket::BasicPortAllocator {
 public:
  using cricket::BasicPortAllocator::BasicPortAllocator;

  cricket::PortAllocatorSession* CreateSessionInternal(absl::string_view content_name, int component,
                                                       absl::string_view ice_ufrag,
                                                       absl::string_view ice_pwd) override;
};

}  // namespace platform::rtc
