#pragma once

// Shared pieces of the bus tests: event classes, a recording participant and
// a log capture.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/Logging/EUKLogInterfaces.h"
#include "app/Logging/EUKLogMessage.h"
#include "app/Logging/EUKLogMultiplexer.h"
#include "app/PubSub/PSEvent.h"
#include "app/PubSub/PSObject.h"

namespace pubsub_test {

class BaseTestEvent : public PSEvent {
    PS_EVENT_CLASS(BaseTestEvent, PSEvent)
public:
    BaseTestEvent() = default;
    explicit BaseTestEvent(int value) : value(value) {}
    const int value = 0;
};

class DerivedTestEvent : public BaseTestEvent {
    PS_EVENT_CLASS(DerivedTestEvent, BaseTestEvent)
public:
    using BaseTestEvent::BaseTestEvent;
};

class OtherTestEvent : public PSEvent {
    PS_EVENT_CLASS(OtherTestEvent, PSEvent)
};

// A participant that records what reaches it; thread-safe.
class Recorder : public PSObject {
public:
    void record(std::string entry) {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(entry));
    }
    std::vector<std::string> entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
};

// Collects the log lines of the shared multiplexer while in scope.
class ScopedLogCapture {
public:
    struct Line {
        std::string function;
        std::string text;
    };

    ScopedLogCapture() { EUKLogMultiplexer::sharedInstance()->addSyncLogger(sink_); }
    ~ScopedLogCapture() { EUKLogMultiplexer::sharedInstance()->removeSyncLogger(sink_); }
    std::vector<Line> lines() const { return sink_->lines(); }

private:
    class Sink : public EUKSyncLogger {
    public:
        void logWithMessage(const std::shared_ptr<EUKLogMessage>& message) override {
            std::lock_guard lock(mutex_);
            lines_.push_back({message->function().value_or(""), message->formattedString().value_or("")});
        }
        std::vector<Line> lines() const {
            std::lock_guard lock(mutex_);
            return lines_;
        }

    private:
        mutable std::mutex mutex_;
        std::vector<Line> lines_;
    };
    std::shared_ptr<Sink> sink_ = std::make_shared<Sink>();
};

}  // namespace pubsub_test
