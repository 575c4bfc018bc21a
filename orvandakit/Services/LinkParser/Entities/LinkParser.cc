#include "orvandakit/Services/LinkParser/Entities/LinkParser.h"

#include <cctype>

#include "orvandakit/Services/LinkParser/Entities/URLParts.h"
#include "platform/storage/UserDefaults.h"

namespace {

constexpr size_t kMaxMeetingCodeLength = 64;

bool IsMeetingCode(std::string_view code) {
  if (code.empty() || code.size() > kMaxMeetingCodeLength) return false;
  for (char c : code) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
  }
  return true;
}

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string item = text.substr(start, comma - start);
    while (!item.empty() && item.front() == ' ') item.erase(item.begin());
    while (!item.empty() && item.back() == ' ') item.pop_back();
    if (!item.empty()) out.push_back(item);
    start = comma + 1;
  }
  return out;
}

}  // namespace

VoskHosts VoskHostsFromSettings() {
  VoskHosts hosts;
  auto defaults = platform::storage::UserDefaults::standard();
  auto read = [&](const char* key) {
    auto value = defaults ? defaults->stringForKey(key) : std::nullopt;
    return value.value_or("");
  };
  hosts.webHost = read(kVoskWebHostSettingKey);
  if (hosts.webHost.empty()) hosts.webHost = kVoskDefaultWebHost;
  hosts.dialInHosts = SplitList(read(kVoskDialInHostsSettingKey));
  hosts.cseSignInHosts = SplitList(read(kVoskCSESignInHostsSettingKey));
  return hosts;
}

bool VoskIsMeetingHost(const VoskHosts& hosts, const std::string& host) {
  const std::string lower = LowerASCII(host);
  if (lower == LowerASCII(hosts.webHost)) return true;
  for (const auto& dialIn : hosts.dialInHosts) {
    if (lower == LowerASCII(dialIn)) return true;
  }
  return false;
}

std::optional<LinkParseResult> LeastLinkParser::parseURL(const std::string& url) const {
  const auto parts = SplitURL(url);
  if (!parts) return std::nullopt;
  std::string code;
  bool fromAlias = false;
  if (parts->scheme == "zvosk") {
    // "zvosk://<code>": the code is the authority; a trailing '/' is allowed.
    if (!(parts->path.empty() || parts->path == "/")) return std::nullopt;
    code = parts->host;
  } else if (parts->scheme == "https" || parts->scheme == "http") {
    if (LowerASCII(parts->host) != LowerASCII(hosts_.webHost)) return std::nullopt;
    if (parts->path.size() < 2) return std::nullopt;
    code = parts->path.substr(1);
    if (!code.empty() && code.back() == '/') code.pop_back();
    // "/lookup/<code>": the code may be an alias of the meeting.
    constexpr std::string_view kLookup = "lookup/";
    if (code.compare(0, kLookup.size(), kLookup) == 0) {
      code.erase(0, kLookup.size());
      fromAlias = true;
    }
  } else {
    return std::nullopt;
  }
  if (!IsMeetingCode(code)) return std::nullopt;
  VoskParseResult result;
  result.scheme = parts->scheme;
  result.domain = parts->host;
  result.meetingCode = code;
  result.fromAlias = fromAlias;
  result.linkTarget = LinkTarget{LinkTarget::VideoMeeting{}};
  if (auto huid = QueryValue(parts->query, "huid"); huid && !huid->empty()) result.hashedUserID = huid;
  return LinkParseResult{result};
}
