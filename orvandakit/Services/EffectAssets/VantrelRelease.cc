#include "orvandakit/Services/EffectAssets/VantrelRelease.h"

#include <cstdlib>

#include "base/strings/percent_encoding.h"
#include "platform/network/HttpMessage.h"

namespace VantrelRelease {
namespace {

constexpr const char* kDefaultEffectsHost = "https://www.zintrastatic.com";
constexpr const char* kReleasedPath = "/video_effects/effects/";
constexpr const char* kLocalPath = "/video_effects_local/effects/";

Error invalidURL(std::string reason) {
  return Error(kErrorDomain, VantrelReleaseErrorInvalidURL, {{"NSLocalizedDescription", std::move(reason)}});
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
  std::string url = host + basePath + strings::PercentEncodeUnreserved(release);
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
