#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "app/PubSub/PHSChannel.h"
#include "qem/Libraries/Async/Channel/QEMChannel.h"

// Forwards each message, synchronously on the sender's thread, to every live
// subchannel. Subchannels are held weakly: a channel nobody else keeps drops
// out. The lock is held while forwarding, so subscription changes from other
// threads wait for a send in progress.
class QEMBroadcast : public PHSChannel, public QEMChannelProtocol {
 public:
  static std::shared_ptr<QEMBroadcast> init();

  // A null subchannel is logged and ignored. Adding a channel twice keeps one
  // entry.
  void addSubchannel(const std::shared_ptr<PHSChannel>& subchannel);
  void removeSubchannel(const std::shared_ptr<PHSChannel>& subchannel);

  void send(const PHSMessage& message) override { PHSChannel::send(message); }
  void invalidate() override;
  bool isInvalidated() const override;

  // Live subchannels, in the order they were added.
  size_t subchannelCount() const;

  void deliverMessage(const PHSMessage& message) override;

 private:
  QEMBroadcast();

  mutable std::recursive_mutex mutex_;
  mutable std::vector<std::weak_ptr<PHSChannel>> subchannels_;
  bool invalidated_ = false;
};
