#include "platform/rtc/LoopbackPortAllocator.h"

namespace platform::rtc {

cricket::PortAllocatorSession* LoopbackPortAllocator::CreateSessionInternal(absl::string_view content_name,
                                                                            int component,
                                                                            absl::string_view ice_ufrag,
                                                                            absl::string_view ice_pwd) {
  // Sessions copy the flags when made.
  set_flags(flags() & ~cricket::PORTALLOCATOR_ENABLE_ANY_ADDRESS_PORTS);
  return cricket::BasicPortAllocator::CreateSessionInternal(content_name, component, ice_ufrag, ice_pwd);
}

}  // namespace platform::rtc
