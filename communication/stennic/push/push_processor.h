#pragma once

// Reads the "collections" data channel: each message is one batch of pushes,
// gzip-wrapped when the session asked for it. Meetings updates go to
// SignalMeetingsPush; every other push goes to SignalPush and to each
// registered collection consumer.
// Threading: made and used on the signalling thread; messages arriving on any
// other thread are dropped.

#include <api/task_queue/task_queue_base.h>
#include <rtc_base/copy_on_write_buffer.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "communication/stennic/dcrpc/data_channel_interface.h"
#include "protos/wire/chat/frontend/tolvanes/push_notification.pb.h"

namespace stennic {

// A collection that wants the pushes; it picks what concerns it.
class PushConsumer {
 public:
  virtual ~PushConsumer() = default;
  virtual void OnPush(const chat::frontend::tolvanes::PushNotification& push) = 0;
};

class PushProcessor : public sigslot::has_slots<> {
 public:
  // A gzip push may inflate to at most this many bytes; larger ones are
  // dropped rather than allocated.
  static constexpr size_t kDefaultMaxInflatedBytes = 16 * 1024 * 1024;

  explicit PushProcessor(bool gzip, size_t max_inflated_bytes = kDefaultMaxInflatedBytes);
  virtual ~PushProcessor();

  PushProcessor(const PushProcessor&) = delete;
  PushProcessor& operator=(const PushProcessor&) = delete;

  // Takes over |data_channel| (non-null), replacing one from an earlier Start.
  void Start(std::unique_ptr<DataChannelInterface> data_channel);
  void Stop();

  // Registers |consumer| (not owned) under |collection|, replacing one of the
  // same name; null removes it. Consumers are called in registration order.
  void SetConsumer(const std::string& collection, PushConsumer* consumer);

  sigslot::signal1<const chat::frontend::tolvanes::PushNotification&> SignalPush;
  sigslot::signal1<const chat::frontend::tolvanes::PushNotification&> SignalMeetingsPush;

 private:
  void OnMessage(const rtc::CopyOnWriteBuffer& buffer);

  webrtc::TaskQueueBase* const signaling_thread_;
  const bool gzip_;
  const size_t max_inflated_bytes_;
  std::unique_ptr<DataChannelInterface> data_channel_;
  std::vector<std::pair<std::string, PushConsumer*>> consumers_;
};

}  // namespace stennic
