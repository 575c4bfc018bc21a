#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::network {

struct HttpCookie {
  std::string name;
  std::string value;
  // Lower-case, without a leading dot; empty when the cookie set none
  // (host-only cookie).
  std::string domain;
  bool secure = false;
};

// Parses one Set-Cookie field value (RFC 6265 section 5.2, the attributes
// this layer uses). Empty when there is no "name=value" pair or the name is
// empty.
std::optional<HttpCookie> parseSetCookie(std::string_view header);

// Whether a cookie with |domain| may be set by, or sent to, |host| (RFC 6265
// domain matching; an empty domain matches only the setting host, which the
// caller checks).
bool cookieDomainMatches(std::string_view host, std::string_view domain);

// Whether |host| is |name| or a subdomain of it; both lower-case.
bool hostIsOrIsUnder(std::string_view host, std::string_view name);

}  // namespace platform::network
