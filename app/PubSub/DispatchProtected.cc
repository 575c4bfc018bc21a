#include "app/PubSub/DispatchProtected.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

#include "app/Logging/EUKLog.h"

namespace {

using platform::dispatch::DispatchQueue;
using platform::dispatch::QueuePtr;

std::string demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                          &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(name);
}

// Name and reason of the exception being handled.
std::pair<std::string, std::string> describeCurrentException() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    std::string name = type ? demangle(type->name()) : "unknown exception";
    std::string reason;
    try {
        throw;
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
    }
    return {std::move(name), std::move(reason)};
}

}  // namespace

// One log format for every delivery, synchronous or queued, so that a
// failing handler reads the same wherever it ran. C++ exceptions carry no
// call stack of their own, so no symbol lines follow.
void PSLogCaughtException() {
    auto [name, reason] = describeCurrentException();
    EUKLogWithFormat(EUKLogLevelError, __FILE__, "dispatch_async_protected_block_invoke", __LINE__, nullptr,
                     "Exception thrown from dispatch block: %@ %@", name, reason);
}

void dispatch_async_protected(const QueuePtr& queue, std::function<void()> task) {
    if (!task) return;
    const QueuePtr& target = queue ? queue : DispatchQueue::global();
    target->async([task = std::move(task)] { PSRunProtected(task); });
}

QueuePtr PSCurrentQueue() {
    if (auto current = DispatchQueue::current()) return current;
    if (platform::dispatch::isMainThread()) return DispatchQueue::main();
    return DispatchQueue::global();
}

bool PSIsCurrentQueue(const QueuePtr& queue) {
    if (!queue) return false;
    if (auto current = DispatchQueue::current()) return current == queue;
    return queue->isMain() && platform::dispatch::isMainThread();
}
