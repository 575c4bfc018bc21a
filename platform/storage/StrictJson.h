#pragma once

// Strict JSON parsing of outside text (files, archives): no comments, no
// trailing commas, one root value. Nesting past |stackLimit| is a failed
// parse, never an exception.

#include <json/json.h>

#include <optional>
#include <string_view>

namespace platform::storage {

std::optional<Json::Value> parseStrictJson(std::string_view text, int stackLimit = 1000);

}  // namespace platform::storage
