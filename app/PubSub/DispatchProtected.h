#pragma once

#include <functional>

#include "platform/dispatch/DispatchQueue.h"

// Queues |task| on |queue| (the default global queue when null), catching and
// logging anything it throws so that no exception leaves a dispatched block.
// A null task does nothing.
void dispatch_async_protected(const platform::dispatch::QueuePtr& queue, std::function<void()> task);

// Logs the exception being handled, in the one format used for every
// delivery. Call only from inside a catch block.
void PSLogCaughtException();

// Runs |task| here under the same protection and logging as
// dispatch_async_protected. Returns whether it finished without an exception.
template <class F>
bool PSRunProtected(F&& task) {
    try {
        task();
        return true;
    } catch (...) {
        PSLogCaughtException();
        return false;
    }
}

// The bus's notion of the current queue: the queue running this block, else
// the main queue on the main thread, else the default global queue.
platform::dispatch::QueuePtr PSCurrentQueue();
// Whether |queue| is the current queue in the sense of PSCurrentQueue().
bool PSIsCurrentQueue(const platform::dispatch::QueuePtr& queue);
