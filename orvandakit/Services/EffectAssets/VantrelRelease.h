#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/Async/Error.h"

// Where a release of the video-effect assets lives on the static content
// host. Holds no state and reads no flags.
namespace VantrelRelease {

inline constexpr const char* kErrorDomain = "com.zintra.orvandakit.VantrelRelease";
enum VantrelReleaseErrorCode : long {
  // The host setting or the release text does not make an HTTPS URL.
  VantrelReleaseErrorInvalidURL = 1,
};

// The release of the assets built into this version.
inline constexpr int64_t releaseNumber = 524195821;

enum class Campaign { experimental, production, juxTeamfood, voskTeamfood };
inline constexpr std::array<Campaign, 4> allCampaigns = {Campaign::experimental, Campaign::production,
                                                        Campaign::juxTeamfood, Campaign::voskTeamfood};
std::string_view campaignRawValue(Campaign campaign);
// Nothing for any text other than the four raw values.
std::optional<Campaign> campaignFromRawValue(std::string_view rawValue);

// The effects host: an HTTPS origin ("https://host[:port]"), from the
// environment variable ORVANDA_EFFECTS_HOST when set, else the deployment's
// default.
std::string effectsHost();

struct URLResult {
  std::optional<std::string> url;
  std::optional<Error> error;
};

// "<host>/video_effects/effects/<releaseNumber>".
URLResult defaultReleaseURL();
// "<host>/video_effects/effects/<release>[/<campaign>]". The release is
// percent-encoded as one path segment; text that cannot form a URL is an
// error.
URLResult releaseURL(std::string_view release, std::optional<Campaign> campaign = std::nullopt);
// The same below "/video_effects_local/effects/".
URLResult localReleaseURL(std::string_view release, std::optional<Campaign> campaign = std::nullopt);

}  // namespace VantrelRelease
