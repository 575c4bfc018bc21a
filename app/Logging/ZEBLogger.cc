#include "app/Logging/ZEBLogger.h"

#include <cstdio>
#include <mutex>

#include "app/Logging/EUKLogLevel.h"

namespace {

std::mutex& sharedMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<ZEBLogger>& sharedSlot() {
  static std::shared_ptr<ZEBLogger> logger = std::make_shared<ZEBLogger>();
  return logger;
}

}  // namespace

std::string ZEBStandardLogFormatter::formatLine(uint64_t level, const std::string& function, const std::string& text) {
  std::string line = std::string("[") + EUKLogLevelDescription(level) + "] ";
  if (!function.empty()) line += function + ": ";
  return line + text;
}

void ZEBStandardErrorLogWriter::writeLine(const std::string& line) {
  std::string out = line + "\n";
  std::fwrite(out.data(), 1, out.size(), stderr);
  std::fflush(stderr);
}

ZEBLogger::ZEBLogger()
    : writer_(std::make_shared<ZEBStandardErrorLogWriter>()), formatter_(std::make_shared<ZEBStandardLogFormatter>()) {}

std::shared_ptr<ZEBLogger> ZEBLogger::sharedLogger() {
  std::lock_guard<std::mutex> lock(sharedMutex());
  return sharedSlot();
}

void ZEBLogger::setSharedLogger(std::shared_ptr<ZEBLogger> logger) {
  std::lock_guard<std::mutex> lock(sharedMutex());
  sharedSlot() = logger ? std::move(logger) : std::make_shared<ZEBLogger>();
}

void ZEBLogger::logInternal(const char* function, std::string_view format, std::span<const EUKLogArgument> arguments,
                            uint64_t level) {
  std::string text = EUKFormatLogString(format, arguments.data(), arguments.size());
  std::shared_ptr<ZEBLogFilter> f = filter();
  if (f && !f->shouldLog(text, level)) return;
  std::shared_ptr<ZEBLogWriter> w = writer();
  if (!w) return;
  std::shared_ptr<ZEBLogFormatter> fm = formatter();
  std::string fn = function ? function : "";
  w->writeLine(fm ? fm->formatLine(level, fn, text) : text);
}

std::shared_ptr<ZEBLogWriter> ZEBLogger::writer() const {
  std::lock_guard<std::mutex> lock(sharedMutex());
  return writer_;
}
void ZEBLogger::setWriter(std::shared_ptr<ZEBLogWriter> writer) {
  std::lock_guard<std::mutex> lock(sharedMutex());
  writer_ = std::move(writer);
}
std::shared_ptr<ZEBLogFormatter> ZEBLogger::formatter() const {
  std::lock_guard<std::mutex> lock(sharedMutex());
  return formatter_;
}
void ZEBLogger::setFormatter(std::shared_ptr<ZEBLogFormatter> formatter) {
  std::lock_guard<std::mutex> lock(sharedMutex());
  formatter_ = std::move(formatter);
}
std::shared_ptr<ZEBLogFilter> ZEBLogger::filter() const {
  std::lock_guard<std::mutex> lock(sharedMutex());
  return filter_;
}
void ZEBLogger::setFilter(std::shared_ptr<ZEBLogFilter> filter) {
  std::lock_guard<std::mutex> lock(sharedMutex());
  filter_ = std::move(filter);
}
