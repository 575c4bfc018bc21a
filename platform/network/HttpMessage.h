#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::network {

// The parts of an absolute URL this layer needs. Scheme and host are
// lower-cased; an IPv6 host keeps its brackets.
struct Url {
  std::string scheme;
  std::string host;
  std::optional<uint16_t> port;
  std::string pathAndQuery;

  // Empty for anything that is not an absolute "scheme://host..." URL.
  static std::optional<Url> parse(std::string_view text);
};

// Header fields in order; names compare case-insensitively.
class HttpHeaders {
 public:
  std::optional<std::string> get(std::string_view name) const;
  std::vector<std::string> getAll(std::string_view name) const;
  // Replaces every field of that name with one.
  void set(std::string_view name, std::string value);
  void add(std::string_view name, std::string value);
  void remove(std::string_view name);
  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HttpHeaders headers;
  std::string body;
};

struct HttpResponse {
  // Empty when the response has no URL.
  std::string url;
  int statusCode = 0;
  HttpHeaders headers;
};

bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform::network
