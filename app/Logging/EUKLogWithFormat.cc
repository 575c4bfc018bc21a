#include <algorithm>

#include "app/Logging/EUKLog.h"
#include "app/Logging/EUKLogCallstackCapture.h"
#include "app/Logging/EUKLogContext.h"
#include "app/Logging/EUKLogMultiplexer.h"

namespace {

// Whether |s| is well-formed UTF-8 (no overlongs, surrogates or values past
// U+10FFFF).
bool isValidUtf8(const char* s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  while (*p) {
    unsigned char c = *p;
    int extra;
    uint32_t cp;
    if (c < 0x80) {
      ++p;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    ++p;
    for (int k = 0; k < extra; ++k, ++p) {
      if ((*p & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (*p & 0x3F);
    }
    if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000)) return false;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  }
  return true;
}

std::optional<std::string> utf8OrPlaceholder(const char* s, const char* placeholder) {
  if (!s) return std::nullopt;
  return isValidUtf8(s) ? std::string(s) : std::string(placeholder);
}

}  // namespace

__attribute__((noinline)) std::shared_ptr<EUKLogMessage> EUKLogWithFormatArguments(
    uint64_t level, const char* file, const char* function, uint64_t line, std::shared_ptr<EUKLogMetadata> metadata,
    int32_t argumentCount, const uint32_t* typeCodes, const EUKLogFormatParam& format,
    std::span<const EUKLogArgument> arguments) {
  std::shared_ptr<EUKLogMultiplexer> multiplexer = EUKLogMultiplexer::sharedInstance();

  // Errors and faults get a call stack unless the caller supplied one; the
  // first kept frame is the caller of this entry.
  std::shared_ptr<EUKLogCallstack> callstack;
  bool metadataHasCallstack = metadata && metadata->callstack();
  if (multiplexer->captureCallStack() && !metadataHasCallstack &&
      (level == EUKLogLevelError || level == EUKLogLevelFault)) {
    callstack = EUKCaptureLogCallstack(*multiplexer, 2);
  }

  EUKLogMessage::Fields f;
  f.level = level;
  f.format = format.text();
  f.formatIsConstant = format.isConstant();
  f.file = utf8OrPlaceholder(file, "(invalid file)");
  f.function = utf8OrPlaceholder(function, "(invalid function)");
  f.line = line;
  if (f.format) f.formattedString = EUKFormatLogString(*f.format, arguments.data(), arguments.size());

  // Only object arguments are examined; the walk never goes past the
  // arguments actually passed, whatever the count says.
  if (argumentCount > 0 && typeCodes) {
    size_t walk = std::min(static_cast<size_t>(argumentCount), arguments.size());
    EUKSafeParameters params;
    for (size_t i = 0; i < walk; ++i) {
      if (typeCodes[i] == EUKLogArgumentTypeObject && arguments[i].safeParameter) {
        params[i] = arguments[i].safeParameter;
      }
    }
    if (!params.empty()) f.safeParameters = std::move(params);
  }

  f.threadName = EUKCurrentThreadName();
  f.dispatchQueueLabel = EUKCurrentDispatchQueueLabel();
  f.callstack = std::move(callstack);
  f.logMetadata = std::move(metadata);

  auto message = EUKLogMessage::make(std::move(f));
  multiplexer->logWithMessage(message);
  return message;
}
