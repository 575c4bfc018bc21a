#pragma once

// Programming errors in foundation code are reported, not thrown:
//   if (!scopeTag) { OIV_REPORT_ERROR("|scopeTag| cannot be nil!"); return nullptr; }
// A report is a fault-level (4) log line; the error handler, a synchronous
// logger of the shared multiplexer, counts it and passes it to the handler
// callback.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "app/Logging/EUKLog.h"
#include "app/Logging/EUKLogInterfaces.h"

// What the handler callback learns about one report.
struct OIVErrorDescription {
  std::string filePath;
  std::string functionName;
  uint64_t lineNumber = 0;
  std::string rawFormatString;
  std::string errorMessage;
};

using OIVErrorHandlerBlock = std::function<void(const OIVErrorDescription&)>;

// Thrown by the assert helpers below (test support only). name() is
// "Assertion Failed!"; what() is the reason.
class OIVAssertionFailed : public std::runtime_error {
 public:
  explicit OIVAssertionFailed(const std::string& reason) : std::runtime_error(reason) {}
  static const char* name() { return "Assertion Failed!"; }
};

class OIVErrorHandler : public EUKSyncLogger {
 public:
  OIVErrorHandler();

  static std::shared_ptr<OIVErrorHandler> sharedInstance();
  // Adds the shared handler to the shared multiplexer, once per process.
  static void registerHandler();

  // Sets the handler callback once. A null callback or a second one is
  // reported, and the first callback stays.
  void registerErrorHandlerBlock(OIVErrorHandlerBlock block);
  static OIVErrorHandlerBlock defaultErrorHandlerBlock();

  void logWithMessage(const std::shared_ptr<EUKLogMessage>& message) override;
  std::shared_ptr<EUKLogFilter> filter() override { return filter_; }

  int32_t errorCount() const;
  void setErrorCount(int32_t count);
  OIVErrorHandlerBlock errorHandlerBlock() const;
  void setErrorHandlerBlock(OIVErrorHandlerBlock block);

  // Test support. Runs |block| with the do-nothing callback installed, then
  // restores the previous callback; returns how many reports it caused.
  static int errorCountInBlock(const std::function<void()>& block);
  // Throw OIVAssertionFailed when |block| reports nothing / something.
  static void assertBlockReportsError(const std::function<void()>& block);
  static void assertBlockDoesNotReportError(const std::function<void()>& block);
  // Clears the callback and the count.
  static void resetAfterTest();

 private:
  std::shared_ptr<EUKLogFilter> filter_;
  mutable std::recursive_mutex mutex_;
  int32_t errorCount_ = 0;
  OIVErrorHandlerBlock block_;
};

// Registers the handler, then logs |format| with the arguments at level 4.
// Returns nothing; the caller then returns its empty value.
#define OIV_REPORT_ERROR(format, ...)                                                                         \
  do {                                                                                                        \
    OIVErrorHandler::registerHandler();                                                                       \
    (void)EUKLogWithFormat(EUKLogLevelFault, __FILE__, __func__, __LINE__, nullptr, format __VA_OPT__(, ) \
                               __VA_ARGS__);                                                                  \
  } while (0)
