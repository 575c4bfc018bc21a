#include "base/strings/percent_encoding.h"
#include "qem/Libraries/FileKit/QEMURLComponents.h"

#include <cctype>
#include <cstdint>
#include <limits>

namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelim(char c) {
  switch (c) {
    case '!': case '$': case '&': case '\'': case '(': case ')':
    case '*': case '+': case ',': case ';': case '=':
      return true;
    default:
      return false;
  }
}
bool isPChar(char c) { return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@'; }

// Every character of |text| is allowed by |allowed| or starts a complete
// percent escape.
template <typename Pred>
bool validComponent(std::string_view text, Pred allowed) {
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
      i += 2;
      continue;
    }
    if (!allowed(c)) return false;
  }
  return true;
}

bool validQueryOrFragment(std::string_view text) {
  return validComponent(text, [](char c) { return isPChar(c) || c == '/' || c == '?'; });
}

bool validPath(std::string_view text) {
  return validComponent(text, [](char c) { return isPChar(c) || c == '/'; });
}

bool validHost(std::string_view host) {
  if (!host.empty() && host.front() == '[') {
    if (host.back() != ']' || host.size() < 3) return false;
    for (char c : host.substr(1, host.size() - 2)) {
      if (!isHex(c) && c != ':' && c != '.') return false;
    }
    return true;
  }
  return validComponent(host, [](char c) { return isUnreserved(c) || isSubDelim(c); });
}

}  // namespace

std::optional<std::string> QEMPercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return std::nullopt;
    out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
    i += 2;
  }
  return out;
}

std::string QEMPercentEncodeQueryComponent(std::string_view text) {
  // "&", "=", "+" and "#" separate or change the meaning of items; they are
  // always escaped.
  return strings::PercentEncode(text, [](unsigned char c) {
    return strings::IsUrlUnreserved(c) || c == '!' || c == '$' || c == '\'' || c == '(' || c == ')' || c == '*' ||
           c == ',' || c == ';' || c == ':' || c == '@' || c == '/' || c == '?';
  });
}

std::string QEMQueryStringFromItems(const std::vector<QEMURLQueryItem>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out.push_back('&');
    out += QEMPercentEncodeQueryComponent(items[i].name);
    if (items[i].value) {
      out.push_back('=');
      out += QEMPercentEncodeQueryComponent(*items[i].value);
    }
  }
  return out;
}

std::optional<std::vector<QEMURLQueryItem>> QEMQueryItemsFromString(std::string_view query) {
  if (!validQueryOrFragment(query)) return std::nullopt;
  std::vector<QEMURLQueryItem> items;
  if (query.empty()) return items;
  size_t start = 0;
  while (true) {
    size_t end = query.find('&', start);
    std::string_view part = query.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    QEMURLQueryItem item;
    size_t equals = part.find('=');
    auto name = QEMPercentDecode(part.substr(0, equals));
    if (!name) return std::nullopt;
    item.name = std::move(*name);
    if (equals != std::string_view::npos) {
      auto value = QEMPercentDecode(part.substr(equals + 1));
      if (!value) return std::nullopt;
      item.value = std::move(*value);
    }
    items.push_back(std::move(item));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return items;
}

std::optional<QEMURLComponents> QEMURLComponents::parse(std::string_view text) {
  QEMURLComponents c;
  std::string_view rest = text;

  // Scheme: a letter, then letters, digits, "+", "-" or ".", then ":".
  size_t colon = rest.find(':');
  if (colon != std::string_view::npos && colon > 0 && isAlpha(rest[0])) {
    bool schemeChars = true;
    for (size_t i = 1; i < colon; ++i) {
      char ch = rest[i];
      if (!isAlpha(ch) && !isDigit(ch) && ch != '+' && ch != '-' && ch != '.') {
        schemeChars = false;
        break;
      }
    }
    // A ":" after a "/", "?" or "#" belongs to a later part.
    size_t firstDelimiter = rest.find_first_of("/?#");
    if (schemeChars && (firstDelimiter == std::string_view::npos || colon < firstDelimiter)) {
      c.scheme_ = std::string(rest.substr(0, colon));
      rest.remove_prefix(colon + 1);
    }
  }

  size_t hash = rest.find('#');
  if (hash != std::string_view::npos) {
    std::string_view fragment = rest.substr(hash + 1);
    if (!validQueryOrFragment(fragment)) return std::nullopt;
    c.fragment_ = std::string(fragment);
    rest = rest.substr(0, hash);
  }
  size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    std::string_view query = rest.substr(question + 1);
    if (!validQueryOrFragment(query)) return std::nullopt;
    c.query_ = std::string(query);
    rest = rest.substr(0, question);
  }

  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
      std::string_view userInfo = authority.substr(0, at);
      if (!validComponent(userInfo, [](char ch) { return isUnreserved(ch) || isSubDelim(ch) || ch == ':'; })) {
        return std::nullopt;
      }
      c.userInfo_ = std::string(userInfo);
      authority.remove_prefix(at + 1);
    }
    std::string_view hostPart = authority;
    size_t closing = authority.rfind(']');
    size_t portColon = authority.rfind(':');
    if (portColon != std::string_view::npos && (closing == std::string_view::npos || portColon > closing)) {
      std::string_view port = authority.substr(portColon + 1);
      for (char ch : port) {
        if (!isDigit(ch)) return std::nullopt;
      }
      c.port_ = std::string(port);
      hostPart = authority.substr(0, portColon);
    }
    if (!validHost(hostPart)) return std::nullopt;
    c.host_ = std::string(hostPart);
  }

  if (!validPath(rest)) return std::nullopt;
  // Without an authority a path may not start with "//".
  if (!c.host_ && rest.substr(0, 2) == "//") return std::nullopt;
  c.path_ = std::string(rest);
  return c;
}

std::string QEMURLComponents::path() const { return QEMPercentDecode(path_).value_or(path_); }

std::string QEMURLComponents::pathWithoutTrailingSlash() const {
  std::string decoded = path();
  if (decoded.size() > 1 && decoded.back() == '/') decoded.pop_back();
  return decoded;
}

std::optional<std::string> QEMURLComponents::fragment() const {
  if (!fragment_) return std::nullopt;
  return QEMPercentDecode(*fragment_).value_or(*fragment_);
}

std::optional<std::vector<QEMURLQueryItem>> QEMURLComponents::queryItems() const {
  if (!query_) return std::nullopt;
  auto items = QEMQueryItemsFromString(*query_);
  if (!items) return std::vector<QEMURLQueryItem>{};
  return items;
}

void QEMURLComponents::setQueryItems(const std::optional<std::vector<QEMURLQueryItem>>& items) {
  if (!items) {
    query_.reset();
    return;
  }
  query_ = QEMQueryStringFromItems(*items);
}

std::string QEMURLComponents::string() const {
  std::string out;
  if (scheme_) out += *scheme_ + ":";
  if (host_) {
    out += "//";
    if (userInfo_) out += *userInfo_ + "@";
    out += *host_;
    if (port_) out += ":" + *port_;
  }
  out += path_;
  if (query_) out += "?" + *query_;
  if (fragment_) out += "#" + *fragment_;
  return out;
}

int64_t QEMLeadingIntegerValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulate towards the sign so that the most negative value fits.
  int64_t value = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    int digit = text[i] - '0';
    if (negative) {
      if (value < (std::numeric_limits<int64_t>::min() + digit) / 10) return std::numeric_limits<int64_t>::min();
      value = value * 10 - digit;
    } else {
      if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) return std::numeric_limits<int64_t>::max();
      value = value * 10 + digit;
    }
  }
  return value;
}

bool QEMEqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string QEMLowercased(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
