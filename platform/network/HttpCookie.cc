#include "platform/network/HttpCookie.h"

#include <algorithm>
#include <cctype>

#include "platform/network/HttpMessage.h"

namespace platform::network {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<HttpCookie> parseSetCookie(std::string_view header) {
  size_t semicolon = header.find(';');
  std::string_view pair = header.substr(0, semicolon);
  size_t equals = pair.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  HttpCookie cookie;
  cookie.name = std::string(trim(pair.substr(0, equals)));
  cookie.value = std::string(trim(pair.substr(equals + 1)));
  if (cookie.name.empty()) return std::nullopt;
  std::string_view attributes = semicolon == std::string_view::npos ? "" : header.substr(semicolon + 1);
  while (!attributes.empty()) {
    size_t next = attributes.find(';');
    std::string_view attribute = attributes.substr(0, next);
    attributes = next == std::string_view::npos ? "" : attributes.substr(next + 1);
    size_t eq = attribute.find('=');
    std::string_view name = trim(attribute.substr(0, eq));
    std::string_view value = eq == std::string_view::npos ? "" : trim(attribute.substr(eq + 1));
    if (equalsIgnoringCase(name, "domain") && !value.empty()) {
      if (value.front() == '.') value.remove_prefix(1);
      cookie.domain.assign(value);
      std::transform(cookie.domain.begin(), cookie.domain.end(), cookie.domain.begin(),
                     [](unsigned char c) { return std::tolower(c); });
    } else if (equalsIgnoringCase(name, "secure")) {
      cookie.secure = true;
    }
  }
  return cookie;
}

bool hostIsOrIsUnder(std::string_view host, std::string_view name) {
  if (name.empty()) return false;
  if (host == name) return true;
  return host.size() > name.size() && host.ends_with(name) && host[host.size() - name.size() - 1] == '.';
}

bool cookieDomainMatches(std::string_view host, std::string_view domain) {
  if (domain.empty()) return true;
  return hostIsOrIsUnder(host, domain);
}

}  // namespace platform::network
