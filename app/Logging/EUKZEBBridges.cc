#include "app/Logging/EUKZEBBridges.h"

#include "app/Logging/EUKLogCallstackCapture.h"
#include "app/Logging/EUKLogContext.h"
#include "app/Logging/EUKLogMessage.h"
#include "app/Logging/EUKLogMultiplexer.h"

namespace {

// Guards against a message going round between the multiplexer and the older
// package when a forwarding logger is registered while rerouting is active.
thread_local bool forwardingOnThisThread = false;

}  // namespace

void EUKZEBForwardingLogger::logWithMessage(const std::shared_ptr<EUKLogMessage>& message) {
  if (!message || forwardingOnThisThread) return;
  forwardingOnThisThread = true;
  uint64_t level = message->level() >= 1 && message->level() <= 4 ? message->level() : ZEBLogLevelUnknown;
  const char* function = message->function() ? message->function()->c_str() : nullptr;
  EUKLogArgument text = EUKMakeLogArgument(message->formattedString());
  ZEBLogger::sharedLogger()->logInternal(function, "%@", std::span<const EUKLogArgument>(&text, 1), level);
  forwardingOnThisThread = false;
}

std::shared_ptr<EUKLoggingReroutingZEBLogger> EUKLoggingReroutingZEBLogger::create(
    std::shared_ptr<EUKLogMultiplexer> multiplexer, std::shared_ptr<ZEBLogFilter> stackTraceFilter) {
  if (!multiplexer) return nullptr;
  return std::make_shared<EUKLoggingReroutingZEBLogger>(std::move(multiplexer), std::move(stackTraceFilter));
}

std::shared_ptr<EUKLoggingReroutingZEBLogger> EUKLoggingReroutingZEBLogger::create(
    std::shared_ptr<EUKLogMultiplexer> multiplexer) {
  return create(std::move(multiplexer), std::make_shared<ZEBLogLevelFilter>(ZEBLogLevelError));
}

EUKLoggingReroutingZEBLogger::EUKLoggingReroutingZEBLogger(std::shared_ptr<EUKLogMultiplexer> multiplexer,
                                                           std::shared_ptr<ZEBLogFilter> stackTraceFilter)
    : multiplexer_(std::move(multiplexer)), stackTraceFilter_(std::move(stackTraceFilter)) {
  if (multiplexer_) multiplexer_->stopForwardingMessagesToZEBLogger();
}

__attribute__((noinline)) void EUKLoggingReroutingZEBLogger::logInternal(const char* function,
                                                                         std::string_view format,
                                                                         std::span<const EUKLogArgument> arguments,
                                                                         uint64_t level) {
  if (!multiplexer_) return;
  std::string text = EUKFormatLogString(format, arguments.data(), arguments.size());
  std::shared_ptr<EUKLogCallstack> callstack;
  if (stackTraceFilter_ && stackTraceFilter_->shouldLog(text, level) && multiplexer_->captureCallStack()) {
    callstack = EUKCaptureLogCallstack(*multiplexer_, 2);
  }
  EUKLogMessage::Fields f;
  f.level = level >= 1 && level <= 4 ? level : EUKLogLevelFault;
  f.format = std::string(format);
  f.formattedString = std::move(text);
  if (function) f.function = std::string(function);
  f.line = 0;
  f.threadName = EUKCurrentThreadName();
  f.dispatchQueueLabel = EUKCurrentDispatchQueueLabel();
  f.callstack = std::move(callstack);
  multiplexer_->logWithMessage(EUKLogMessage::make(std::move(f)));
}

void EUKRerouteToolkitLogger() {
  ZEBLogger::setSharedLogger(EUKLoggingReroutingZEBLogger::create(EUKLogMultiplexer::sharedInstance()));
}
