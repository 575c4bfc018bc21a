#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "app/Async/Error.h"

namespace google::protobuf {
class Message;
}

inline constexpr const char* kQALVParseErrorDomain = "com.zintra.qalv.parse";
enum QALVParseErrorCode : long {
  QALVParseErrorInvalidData = 1,
};

// Parses |data| into |message| (cleared first), with every extension the
// program links in. On failure fills |error| (when given) and returns false.
bool QALVParseMessageFromData(google::protobuf::Message& message, std::string_view data, std::optional<Error>* error);

// A new T parsed from |data|, or null with |error| set.
template <typename T>
std::shared_ptr<T> QALVParseFromData(std::string_view data, std::optional<Error>* error = nullptr) {
  auto message = std::make_shared<T>();
  if (!QALVParseMessageFromData(*message, data, error)) return nullptr;
  return message;
}
