#include "orvandakit/Services/EffectAssets/VantrelRelease.h"

#include <cstdlib>

#include "platform/network/HttpMessage.h"

namespace VantrelRelease {
namespace {

constexpr const char* kDefaultEffectsHost = "https://www.zintrastatic.com";
constexpr const char* kReleasedPath = "/video_effects/effects/";
constexpr const char* kLocalPath = "/video_effects_local/effects/";

Error invalidURL(std::string reason) {
  return Error(kErrorDomain, VantrelReleaseErrorInvalidURL, {{"NSLocalizedDescription", std::move(reason)}});
}

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// One path segment: everything but the unreserved characters is escaped, so
// the text can neither leave its segment nor the path.
std::string percentEncodeSegment(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (isUnreserved(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

URLResult buildURL(const char* basePath, std::string_view release, std::optional<Campaign> campaign) {
  if (release.empty() || release == "." || release == "..") {
    return {std::nullopt, invalidURL("The release \"" + std::string(release) + "\" does not name a release folder.")};
  }
  std::string host = effectsHost();
  while (!host.empty() && host.back() == '/') host.pop_back();
  const auto origin = platform::network::Url::parse(host);
  if (!origin || origin->scheme != "https" || !(origin->pathAndQuery.empty() || origin->pathAndQuery == "/")) {
    return {std::nullopt, invalidURL("The effects host \"" + host + "\" is not an HTTPS origin.")};
  }
  std::string url = host + basePath + percentEncodeSegment(release);
  if (campaign) {
    if (url.back() != '/') url.push_back('/');
    url += campaignRawValue(*campaign);
  }
  if (!platform::network::Url::parse(url)) return {std::nullopt, invalidURL("\"" + url + "\" is not a URL.")};
  return {url, std::nullopt};
}

}  // namespace

std::string_view campaignRawValue(Campaign campaign) {
  switch (campaign) {
    case Campaign::experimental:
      return "experimental";
    case Campaign::production:
      return "production";
    case Campaign::juxTeamfood:
      return "teamfood";
    case Campaign::voskTeamfood:
      return "vosk_teamfood";
  }
  return "";
}

std::optional<Campaign> campaignFromRawValue(std::string_view rawValue) {
  for (Campaign campaign : allCampaigns) {
    if (campaignRawValue(campaign) == rawValue) return campaign;
  }
  return std::nullopt;
}

std::string effectsHost() {
  const char* configured = std::getenv("ORVANDA_EFFECTS_HOST");
  return configured && *configured ? std::string(configured) : std::string(kDefaultEffectsHost);
}

URLResult defaultReleaseURL() { return buildURL(kReleasedPath, std::to_string(releaseNumber), std::nullopt); }

URLResult releaseURL(std::string_view release, std::optional<Campaign> campaign) {
  return buildURL(kReleasedPath, release, campaign);
}

URLResult localReleaseURL(std::string_view release, std::optional<Campaign> campaign) {
  return buildURL(kLocalPath, release, campaign);
}

}  // namespace VantrelRelease
