#pragma once

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"

// A message travelling through channels: any value; an empty std::any is the
// absent message.
using PHSMessage = std::any;

// Base of the broadcast channels: decides how send() reaches
// deliverMessage(). Channels are shared objects; make them with the
// subclasses' factories (or std::make_shared for own subclasses).
class PHSChannel : public std::enable_shared_from_this<PHSChannel> {
public:
    virtual ~PHSChannel();
    PHSChannel(const PHSChannel&) = delete;
    PHSChannel& operator=(const PHSChannel&) = delete;

    // Delivers through runBlockOnQueue().
    void send(const PHSMessage& message);
    // Does nothing here; subclasses deliver.
    virtual void deliverMessage(const PHSMessage& message);
    // Keeps |channel| alive for as long as this channel lives.
    void retainChannel(std::shared_ptr<PHSChannel> channel);

    const platform::dispatch::QueuePtr& queue() const { return queue_; }
    bool useMainThread() const { return useMainThread_; }

protected:
    // A null queue delivers inline on the sender's thread.
    explicit PHSChannel(platform::dispatch::QueuePtr queue);
    // The main queue; inline when the sender is already on the main thread.
    struct ForMainThread {};
    explicit PHSChannel(ForMainThread);

    // Inline without a queue, or for a main-thread channel called on the main
    // thread; otherwise asynchronously on the queue, even from that queue.
    void runBlockOnQueue(std::function<void()> task);

private:
    const platform::dispatch::QueuePtr queue_;
    const bool useMainThread_ = false;
    std::mutex retainedChannelsMutex_;
    std::vector<std::shared_ptr<PHSChannel>> retainedChannels_;
};
