#include "platform/storage/StrictJson.h"

#include <exception>
#include <memory>
#include <string>

namespace platform::storage {

std::optional<Json::Value> parseStrictJson(std::string_view text, int stackLimit) {
  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  builder["stackLimit"] = stackLimit;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  try {
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;  // the reader throws when nesting passes stackLimit
  }
  return root;
}

}  // namespace platform::storage
