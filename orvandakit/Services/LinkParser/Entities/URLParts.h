#pragma once

// The parts of an absolute URL that link routing reads. Lenient on purpose:
// anything that is not "scheme://authority[/path][?query][#fragment]" gives
// nothing, and nothing here decodes or validates the path.

#include <optional>
#include <string>
#include <string_view>

struct URLParts {
  std::string scheme;  // lower-cased
  std::string host;    // as written (no user info, no port)
  std::string path;    // from the first '/', may be empty
  std::string query;   // without '?'
};

std::optional<URLParts> SplitURL(std::string_view url);

// The percent-decoded value of the first |key| of |query|, or nothing.
std::optional<std::string> QueryValue(std::string_view query, std::string_view key);

std::string LowerASCII(std::string_view text);
