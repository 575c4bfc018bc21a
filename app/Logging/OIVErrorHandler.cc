#include "app/Logging/OIVErrorHandler.h"

#include "app/Logging/EUKLogFilters.h"
#include "app/Logging/EUKLogMultiplexer.h"

OIVErrorHandler::OIVErrorHandler() : filter_(std::make_shared<EUKLogMinimumLevelFilter>(EUKLogLevelFault)) {}

std::shared_ptr<OIVErrorHandler> OIVErrorHandler::sharedInstance() {
  static auto* instance = new std::shared_ptr<OIVErrorHandler>(std::make_shared<OIVErrorHandler>());
  return *instance;
}

void OIVErrorHandler::registerHandler() {
  static std::once_flag once;
  std::call_once(once, [] { EUKLogMultiplexer::sharedInstance()->addSyncLogger(sharedInstance()); });
}

void OIVErrorHandler::registerErrorHandlerBlock(OIVErrorHandlerBlock block) {
  if (!block) {
    OIV_REPORT_ERROR("|errorHandlerBlock| cannot be nil!.");
    return;
  }
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!block_) {
      block_ = std::move(block);
      return;
    }
  }
  OIV_REPORT_ERROR("An ErrorHandlerBlock was already set!.");
}

OIVErrorHandlerBlock OIVErrorHandler::defaultErrorHandlerBlock() {
  return [](const OIVErrorDescription&) {};
}

void OIVErrorHandler::logWithMessage(const std::shared_ptr<EUKLogMessage>& message) {
  if (!message) return;
  OIVErrorDescription description;
  description.filePath = message->file().value_or("");
  description.functionName = message->function().value_or("");
  description.lineNumber = message->line();
  description.rawFormatString = message->format().value_or("");
  description.errorMessage = message->formattedString().value_or("");
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  OIVErrorHandlerBlock block = block_ ? block_ : defaultErrorHandlerBlock();
  block(description);
  ++errorCount_;
}

int32_t OIVErrorHandler::errorCount() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return errorCount_;
}

void OIVErrorHandler::setErrorCount(int32_t count) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  errorCount_ = count;
}

OIVErrorHandlerBlock OIVErrorHandler::errorHandlerBlock() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return block_;
}

void OIVErrorHandler::setErrorHandlerBlock(OIVErrorHandlerBlock block) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  block_ = std::move(block);
}

int OIVErrorHandler::errorCountInBlock(const std::function<void()>& block) {
  // Registered here too, so that plain fault-level lines inside |block| count
  // even when no report has registered the handler yet.
  registerHandler();
  std::shared_ptr<OIVErrorHandler> handler = sharedInstance();
  OIVErrorHandlerBlock previous;
  int32_t before;
  {
    std::lock_guard<std::recursive_mutex> lock(handler->mutex_);
    previous = handler->block_;
    handler->block_ = defaultErrorHandlerBlock();
    before = handler->errorCount_;
  }
  if (block) block();
  std::lock_guard<std::recursive_mutex> lock(handler->mutex_);
  handler->block_ = std::move(previous);
  return handler->errorCount_ - before;
}

void OIVErrorHandler::assertBlockReportsError(const std::function<void()>& block) {
  if (errorCountInBlock(block) == 0) {
    throw OIVAssertionFailed("\n\n     <(•̀_•́)>     Expected block to report an error!\n\n");
  }
}

void OIVErrorHandler::assertBlockDoesNotReportError(const std::function<void()>& block) {
  if (errorCountInBlock(block) != 0) {
    throw OIVAssertionFailed("\n\n     <(•̀_•́)>     Expected block to report no errors!\n\n");
  }
}

void OIVErrorHandler::resetAfterTest() {
  std::shared_ptr<OIVErrorHandler> handler = sharedInstance();
  std::lock_guard<std::recursive_mutex> lock(handler->mutex_);
  handler->block_ = nullptr;
  handler->errorCount_ = 0;
}
