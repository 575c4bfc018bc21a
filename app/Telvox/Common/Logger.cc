#include "app/Telvox/Common/Logger.h"

namespace telvox {

namespace {

std::string_view lastPathComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

void emit(LogLevel level, const Logger::MessageProducer& message, std::string_view file, std::string_view function,
          uint32_t line, uint32_t column) {
  auto logger = StandardLogger::shared();
  if (static_cast<int>(level) < static_cast<int>(logger->minimumLevel())) return;
  logger->log(level, Logger::formatLine(message ? message() : std::string(), file, function, line, column));
}

}  // namespace

std::string Logger::formatLine(std::string_view message, std::string_view file, std::string_view function,
                               uint32_t line, uint32_t column) {
  std::string text(message);
  text += " file:";
  text += lastPathComponent(file);
  text += ' ';
  text += function;
  text += '[' + std::to_string(line) + ':' + std::to_string(column) + ']';
  return text;
}

void Logger::info(const MessageProducer& message, std::string_view file, std::string_view function, uint32_t line,
                  uint32_t column) {
  emit(LogLevel::Info, message, file, function, line, column);
}

void Logger::info(const MessageProducer& message, std::source_location location) {
  emit(LogLevel::Info, message, location.file_name(), location.function_name(), location.line(), location.column());
}

void Logger::error(const MessageProducer& message, std::string_view file, std::string_view function, uint32_t line,
                   uint32_t column) {
  emit(LogLevel::Error, message, file, function, line, column);
}

void Logger::error(const MessageProducer& message, std::source_location location) {
  emit(LogLevel::Error, message, location.file_name(), location.function_name(), location.line(), location.column());
}

}  // namespace telvox
