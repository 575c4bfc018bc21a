#include "accounts/core/URL/OIVURLUtilities.h"

#include <cctype>
#include <cstring>

#include "base/strings/percent_encoding.h"
#include "platform/network/HttpMessage.h"

namespace {

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Characters a URL string may hold besides percent escapes.
bool isURLCharacter(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  return std::strchr("-._~:/?#[]@!$&'()*+,;=", c) != nullptr && c != '\0';
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// |url| without its fragment, which starts at the first "#" and may itself
// hold "?".
std::string_view withoutFragment(std::string_view url) { return url.substr(0, url.find('#')); }

// The query of |url| (without "?" and fragment), or nullopt without "?".
std::optional<std::string_view> queryOf(std::string_view url) {
  url = withoutFragment(url);
  auto question = url.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  return url.substr(question + 1);
}

std::vector<std::string_view> split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    auto end = s.find(separator, start);
    parts.push_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

std::optional<std::string> telURL(std::string_view scheme, std::string_view number) {
  std::string digits;
  for (char c : number) {
    if ((c >= '0' && c <= '9') || c == '+') digits.push_back(c);
  }
  return OIVURLWithString(std::string(scheme) + digits);
}

}  // namespace

std::optional<std::string> OIVURLWithString(std::string_view string) {
  for (size_t i = 0; i < string.size(); ++i) {
    char c = string[i];
    if (c == '%') {
      if (i + 2 >= string.size() || !isHex(string[i + 1]) || !isHex(string[i + 2])) return std::nullopt;
      i += 2;
      continue;
    }
    if (!isURLCharacter(c)) return std::nullopt;
  }
  // At most one "#".
  auto hash = string.find('#');
  if (hash != std::string_view::npos && string.find('#', hash + 1) != std::string_view::npos) return std::nullopt;
  return std::string(string);
}

std::optional<std::string> OIVFixedSchemeURLWithString(std::string_view string, OIVURLInputOrigin origin) {
  if (string.empty()) return OIVURLWithString(string);
  const std::string lowered = lower(string);
  if (startsWith(lowered, "https:")) return OIVURLWithString(string);
  if (startsWith(lowered, "file:")) {
    if (origin == OIVURLInputOrigin::Outside) return std::nullopt;
    return OIVURLWithString(string);
  }
  if (startsWith(lowered, "http:")) return OIVURLWithString("https:" + std::string(string.substr(5)));
  return OIVURLWithString("https:" + std::string(string));
}

std::optional<std::string> OIVFixScheme(std::string_view url, OIVURLInputOrigin origin) {
  return OIVFixedSchemeURLWithString(url, origin);
}

bool OIVURLMayOpenFromOutsideData(std::string_view url) {
  if (!OIVURLWithString(url)) return false;
  auto parsed = platform::network::Url::parse(url);
  return parsed && parsed->scheme == "https" && !parsed->host.empty();
}

std::optional<std::string> OIVURLWithOriginalURLByAddingOrReplacingQueryParam(std::string_view url,
                                                                              std::string_view name,
                                                                              const std::optional<std::string>& value) {
  const std::string pair = std::string(name) + "=" + (value ? *value : "");
  std::string query;
  bool replaced = false;
  if (auto existing = queryOf(url); existing && !existing->empty()) {
    for (auto component : split(*existing, '&')) {
      auto componentName = component.substr(0, component.find('='));
      if (componentName == name) {
        query += pair;
        replaced = true;
      } else {
        query += component;
      }
      query += "&";
    }
  }
  if (replaced) {
    query.pop_back();
  } else {
    query += pair;
  }
  url = withoutFragment(url);
  auto question = url.find('?');
  std::string result;
  if (question == std::string_view::npos) {
    result = std::string(url) + "?" + query;
  } else {
    result = std::string(url.substr(0, question + 1)) + query;
  }
  return OIVURLWithString(result);
}

std::optional<std::map<std::string, std::vector<std::string>>> OIVURLGetParameterDictionary(std::string_view url) {
  auto query = queryOf(url);
  if (!query || query->empty()) return std::nullopt;
  std::map<std::string, std::vector<std::string>> parameters;
  for (auto component : split(*query, '&')) {
    auto equals = component.find('=');
    std::string key(component.substr(0, equals));
    std::string value = equals == std::string_view::npos ? "" : std::string(component.substr(equals + 1));
    parameters[key].push_back(std::move(value));
  }
  return parameters;
}

std::optional<std::string> OIVTelUrlWithNumber(std::string_view number) { return telURL("tel:", number); }

std::optional<std::string> OIVTelPromptUrlWithNumber(std::string_view number) { return telURL("telprompt:", number); }

std::string OIVURLPercentEncodeQuery(std::string_view text) {
  // The URL-query allowed set: unreserved, sub-delims, ":", "@", "/", "?".
  return strings::PercentEncode(text, [](unsigned char c) {
    return strings::IsUrlUnreserved(c) || (c != '\0' && std::strchr("!$&'()*+,;=:@/?", c) != nullptr);
  });
}
