#include "app/Telvox/Common/StandardLogger.h"

#include <syslog.h>

#include <cstdio>

namespace telvox {

namespace {

std::mutex gSharedMutex;

std::shared_ptr<StandardLogger> makeStandardLogger() {
  return std::make_shared<StandardLogger>(
      std::vector<std::shared_ptr<LogWriter>>{
          std::make_shared<SystemLogWriter>(),
          std::make_shared<StreamLogWriter>(StreamLogWriter::Stream::StandardOutput)},
      LogLevel::Info);
}

std::shared_ptr<StandardLogger>& sharedSlot() {
  static auto* slot = new std::shared_ptr<StandardLogger>(makeStandardLogger());
  return *slot;
}

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Error:
      return "error";
  }
  return "unknown";
}

}  // namespace

void SystemLogWriter::write(LogLevel level, std::string_view line) {
  const int priority = level == LogLevel::Error ? LOG_ERR : (level == LogLevel::Info ? LOG_INFO : LOG_DEBUG);
  syslog(priority, "%.*s", static_cast<int>(line.size()), line.data());
}

void StreamLogWriter::write(LogLevel level, std::string_view line) {
  FILE* out = stream_ == Stream::StandardOutput ? stdout : stderr;
  std::fprintf(out, "%s: %.*s\n", levelName(level), static_cast<int>(line.size()), line.data());
  std::fflush(out);
}

StandardLogger::StandardLogger(std::vector<std::shared_ptr<LogWriter>> writers, LogLevel minimumLevel)
    : writers_(std::move(writers)), minimumLevel_(minimumLevel) {}

std::shared_ptr<StandardLogger> StandardLogger::shared() {
  std::lock_guard lock(gSharedMutex);
  return sharedSlot();
}

std::shared_ptr<StandardLogger> StandardLogger::setSharedForTesting(std::shared_ptr<StandardLogger> logger) {
  std::lock_guard lock(gSharedMutex);
  auto previous = sharedSlot();
  sharedSlot() = logger ? std::move(logger) : makeStandardLogger();
  return previous;
}

void StandardLogger::log(LogLevel level, std::string_view line) {
  if (static_cast<int>(level) < static_cast<int>(minimumLevel_)) return;
  std::lock_guard lock(mutex_);
  for (const auto& writer : writers_) {
    if (writer) writer->write(level, line);
  }
}

}  // namespace telvox
