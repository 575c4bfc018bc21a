#pragma once

// Turns a URL into the parsed form of a meeting link, or nothing when the URL
// is no meeting link.

#include <optional>
#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/Services/LinkParser/Entities/LinkTarget.h"

class LinkParser {
 public:
  virtual ~LinkParser() = default;
  virtual std::optional<LinkParseResult> parseURL(const std::string& url) const = 0;
};

SRL_API(LinkParser, SRLScopeTypeApplication);

// The deployment's host names; settings, never literals of the routing code.
struct VoskHosts {
  std::string webHost;
  std::vector<std::string> dialInHosts;
  std::vector<std::string> cseSignInHosts;
};

// The standard user-defaults keys of the host settings. The dial-in and
// sign-in lists are comma-separated.
inline constexpr const char* kVoskWebHostSettingKey = "MeetingsWebHost";
inline constexpr const char* kVoskDialInHostsSettingKey = "MeetingsDialInHosts";
inline constexpr const char* kVoskCSESignInHostsSettingKey = "CSESignInHosts";
inline constexpr const char* kVoskDefaultWebHost = "vosk.zintra.com";

// The hosts from the standard user defaults, defaults where unset.
VoskHosts VoskHostsFromSettings();

// Whether |host| (case-insensitive) is the web host or one of the dial-in hosts.
bool VoskIsMeetingHost(const VoskHosts& hosts, const std::string& host);

// The least parser: "https://<web host>/<code>" (one path segment; query and
// fragment ignored; "http" accepted too), "https://<web host>/lookup/<code>"
// (fromAlias set) and "zvosk://<code>" give a
// videoMeeting result with the code; anything else gives nothing. A code is
// letters, digits and '-', 1 to 64 characters.
class LeastLinkParser final : public LinkParser {
 public:
  explicit LeastLinkParser(VoskHosts hosts) : hosts_(std::move(hosts)) {}
  std::optional<LinkParseResult> parseURL(const std::string& url) const override;

 private:
  const VoskHosts hosts_;
};
