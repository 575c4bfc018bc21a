#pragma once

// Logging of the telephony code:
//
//   telvox::Logger::info([&] { return "Loaded " + std::to_string(count) + " rows"; });
//   telvox::Logger::info([] { return std::string("Started"); }, "ServiceContainer", "clear()", 61, 16);
//
// The message is produced by the callable and followed by the location
// "file:<last path component> <function>[<line>:<column>]".

#include <cstdint>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>

#include "app/Telvox/Common/StandardLogger.h"

namespace telvox {

class Logger {
 public:
  using MessageProducer = std::function<std::string()>;

  static void info(const MessageProducer& message, std::string_view file, std::string_view function, uint32_t line,
                   uint32_t column);
  static void info(const MessageProducer& message, std::source_location location = std::source_location::current());
  static void error(const MessageProducer& message, std::string_view file, std::string_view function, uint32_t line,
                    uint32_t column);
  static void error(const MessageProducer& message, std::source_location location = std::source_location::current());

  // The text handed to the standard logger.
  static std::string formatLine(std::string_view message, std::string_view file, std::string_view function,
                                uint32_t line, uint32_t column);
};

}  // namespace telvox
