#include "platform/rtc/LoopbackPortAllocator.h"

#include <gtest/gtest.h>
#include <p2p/base/basic_packet_socket_factory.h>
#include <rtc_base/thread.h>

#include <memory>

#include "platform/rtc/LoopbackNetworkManager.h"
#include "platform/rtc/LoopbackPeerProbe.h"

namespace platform::rtc {
namespace {

// The engine configuration sets its flags after the allocator is made (and
// may set them again before each call); loopback sessions never get
// any-address ports, other flags stay, and a plain allocator is unchanged.
TEST(LoopbackPortAllocatorTest, SessionsNeverGetAnyAddressPorts) {
  constexpr uint32_t kEngineFlags = cricket::PORTALLOCATOR_ENABLE_IPV6 | cricket::PORTALLOCATOR_ENABLE_SHARED_SOCKET |
                                    cricket::PORTALLOCATOR_ENABLE_ANY_ADDRESS_PORTS |
                                    cricket::PORTALLOCATOR_DISABLE_RELAY;
  PeerThreads threads = PeerThreads::start("Loopback Allocator Test");
  threads.network->BlockingCall([&] {
    LoopbackNetworkManager network;
    ::rtc::BasicPacketSocketFactory sockets(threads.network->socketserver());
    const struct {
      const char* name;
      bool loopback;
    } cases[] = {{"loopback", true}, {"plain", false}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      std::unique_ptr<cricket::BasicPortAllocator> allocator =
          c.loopback ? std::make_unique<LoopbackPortAllocator>(&network, &sockets)
                     : std::make_unique<cricket::BasicPortAllocator>(&network, &sockets);
      allocator->Initialize();
      for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        allocator->set_flags(allocator->flags() | kEngineFlags);
        auto session = allocator->CreateSession("audio", 1, "ufrag1234", "password1234567890abcdef");
        ASSERT_NE(session, nullptr);
        const uint32_t expected =
            c.loopback ? kEngineFlags & ~cricket::PORTALLOCATOR_ENABLE_ANY_ADDRESS_PORTS : kEngineFlags;
        EXPECT_EQ(session->flags() & kEngineFlags, expected);
        EXPECT_EQ(allocator->flags() & kEngineFlags, expected);
      }
    }
  });
}

}  // namespace
}  // namespace platform::rtc
