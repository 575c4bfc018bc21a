#include "platform/rtc/LoopbackNetworkManager.h"

#include <api/task_queue/pending_task_safety_flag.h>
#include <api/task_queue/task_queue_base.h>
#include <rtc_base/ip_address.h>
#include <rtc_base/network_constants.h>

#include <netinet/in.h>

namespace platform::rtc {

LoopbackNetworkManager::LoopbackNetworkManager() : safety_(std::make_unique<webrtc::ScopedTaskSafety>()) {}

LoopbackNetworkManager::~LoopbackNetworkManager() = default;

void LoopbackNetworkManager::StartUpdating() {
  ++startCount_;
  webrtc::TaskQueueBase* queue = webrtc::TaskQueueBase::Current();
  if (startCount_ == 1) {
    sentFirstUpdate_ = false;
    queue->PostTask(webrtc::SafeTask(safety_->flag(), [this] { publishNetworks(); }));
  } else if (sentFirstUpdate_) {
    // A later starter still expects its own first signal.
    queue->PostTask(webrtc::SafeTask(safety_->flag(), [this] { SignalNetworksChanged(); }));
  }
}

void LoopbackNetworkManager::StopUpdating() {
  if (startCount_ > 0) --startCount_;
}

void LoopbackNetworkManager::publishNetworks() {
  if (startCount_ == 0) return;
  const ::rtc::IPAddress loopback(INADDR_LOOPBACK);
  // Unknown, not loopback: the default ignore mask would drop a loopback one.
  auto network = std::make_unique<::rtc::Network>("lo", "loopback", loopback, 32, ::rtc::ADAPTER_TYPE_UNKNOWN);
  network->AddIP(loopback);
  std::vector<std::unique_ptr<::rtc::Network>> list;
  list.push_back(std::move(network));
  bool changed = false;
  MergeNetworkList(std::move(list), &changed);
  if (changed || !sentFirstUpdate_) {
    sentFirstUpdate_ = true;
    SignalNetworksChanged();
  }
}

}  // namespace platform::rtc
