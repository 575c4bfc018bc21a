#include "tolvaneskit/Signaling/PlatformHelper/BOJStennicNetworking.h"

#include <p2p/base/basic_packet_socket_factory.h>
#include <p2p/client/basic_port_allocator.h>
#include <rtc_base/network.h>
#include <rtc_base/thread.h>

#include "platform/rtc/LoopbackNetworkManager.h"
#include "platform/rtc/LoopbackPortAllocator.h"

BOJStennicNetworking::BOJStennicNetworking(bool loopbackOnly) : loopbackOnly_(loopbackOnly) {
  network_ = rtc::Thread::CreateWithSocketServer();
  network_->SetName("Stennic Network", nullptr);
  network_->Start();
  worker_ = rtc::Thread::Create();
  worker_->SetName("Stennic Worker", nullptr);
  worker_->Start();
  network_->BlockingCall([this] {
    if (loopbackOnly_) {
      networkManager_ = std::make_unique<platform::rtc::LoopbackNetworkManager>();
    } else {
      networkManager_ = std::make_unique<rtc::BasicNetworkManager>(network_->socketserver());
    }
    socketFactory_ = std::make_unique<rtc::BasicPacketSocketFactory>(network_->socketserver());
  });
}

BOJStennicNetworking::~BOJStennicNetworking() {
  network_->BlockingCall([this] {
    socketFactory_.reset();
    networkManager_.reset();
  });
  worker_->Stop();
  network_->Stop();
}

bool BOJStennicNetworking::isLoopbackEndpoint(const std::string& url) {
  std::string host = url;
  if (auto scheme = host.find("://"); scheme != std::string::npos) host = host.substr(scheme + 3);
  host = host.substr(0, host.find_first_of("/?#"));
  if (auto at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
  host = host.substr(0, host.find(':'));
  return host == "127.0.0.1";
}

std::unique_ptr<cricket::PortAllocator> BOJStennicNetworking::createPortAllocator() {
  if (loopbackOnly_) {
    return std::make_unique<platform::rtc::LoopbackPortAllocator>(networkManager_.get(), socketFactory_.get());
  }
  return std::make_unique<cricket::BasicPortAllocator>(networkManager_.get(), socketFactory_.get());
}
