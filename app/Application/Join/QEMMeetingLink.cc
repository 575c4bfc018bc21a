#include "app/Application/Join/QEMMeetingLink.h"

#include <cctype>

namespace {

constexpr size_t kShownLength = 80;

// Outside text for a message: printable ASCII only, shortened.
std::string shown(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, kShownLength)) {
    const auto byte = static_cast<unsigned char>(c);
    out += (byte < 0x20 || byte >= 0x7f) ? '?' : c;
  }
  if (text.size() > kShownLength) out += "...";
  return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

QEMMeetingLinkParse refused(std::string message) { return QEMMeetingLinkParse{std::nullopt, std::move(message)}; }

}  // namespace

bool QEMIsValidMeetingCode(std::string_view code) {
  if (code.empty() || code.size() > kQEMMeetingCodeMaxLength) return false;
  for (char c : code) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
  }
  return true;
}

QEMMeetingLinkParse QEMParseMeetingLink(std::string_view link, std::string_view webHost) {
  const std::string quoted = "'" + shown(link) + "'";
  const size_t schemeEnd = link.find("://");
  if (schemeEnd == std::string_view::npos) return refused(quoted + " is not a meeting link (https://HOST/CODE)");
  const std::string_view scheme = link.substr(0, schemeEnd);
  if (!equalsIgnoringCase(scheme, "https") && !equalsIgnoringCase(scheme, "http")) {
    return refused(quoted + " is not a meeting link: the scheme must be https");
  }
  std::string_view rest = link.substr(schemeEnd + 3);
  // Query and fragment carry nothing the join uses.
  rest = rest.substr(0, rest.find_first_of("?#"));
  const size_t slash = rest.find('/');
  const std::string_view host = rest.substr(0, slash);
  if (!equalsIgnoringCase(host, webHost)) {
    return refused(quoted + " is not a link of the meetings host " + shown(webHost));
  }
  std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  if (path.empty()) return refused(quoted + " names no meeting code");
  if (!QEMIsValidMeetingCode(path)) {
    return refused(quoted + " has no valid meeting code (letters, digits and '-', at most 64, one path segment)");
  }
  return QEMMeetingLinkParse{std::string(path), std::nullopt};
}

std::string QEMMeetingLinkForCode(std::string_view webHost, std::string_view meetingCode) {
  return "https://" + std::string(webHost) + "/" + std::string(meetingCode);
}
