// Set-Cookie fields and URLs from network responses. Input: the field, then
// the host that sent it on the next line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/network/HttpCookie.h"
#include "platform/network/HttpMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto newline = text.find('\n');
  const std::string_view field = text.substr(0, newline);
  const std::string_view host = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);

  if (auto cookie = platform::network::parseSetCookie(field)) {
    if (cookie->name.empty()) std::abort();
    for (char c : cookie->domain) {
      if (c >= 'A' && c <= 'Z') std::abort();
    }
    platform::network::cookieDomainMatches(host, cookie->domain);
    platform::network::hostIsOrIsUnder(host, cookie->domain);
  }
  if (auto url = platform::network::Url::parse(host)) {
    if (url->scheme.empty()) std::abort();
    platform::network::cookieDomainMatches(url->host, field);
  }
  return 0;
}
