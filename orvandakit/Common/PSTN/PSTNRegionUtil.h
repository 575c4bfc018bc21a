#pragma once

// Choosing dial-in numbers: mapping the meeting's accepted number classes,
// choosing a number in a region (preferring the device's language), following
// a region's fallback regions, and the "location smart" choice of a number in
// the region of the device's SIM card. Stateless; any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orvandakit/Common/PSTN/PSTNDialInfo.h"
#include "orvandakit/Common/PSTN/PSTNNeighbours.h"

class ImpressionReporter;

// Impressions of the location-smart choice.
enum PSTNImpression : int32_t {
  kPSTNImpressionNoSimCountry = 4322,
  kPSTNImpressionLocalNumberChosen = 4323,
  kPSTNImpressionFallbackNumberChosen = 4324,
  kPSTNImpressionMeetingNumberKept = 4325,
};

// A region's configuration found by regionalConfig(for:in:numberClasses:).
struct PSTNFoundRegionalConfig {
  // Points into the map that was searched.
  const FEKRegionalConfig* config = nullptr;
  // Upper case.
  std::string regionCode;
  bool followedFallback = false;
};

class PSTNRegionUtil {
 public:
  // Values 1 to 3 stay, any other becomes NumberClassUnspecified; absent or
  // empty gives [NumberClassUnspecified].
  static std::vector<FEKDialInNumberClass> dialInNumberClassesFromEnumArray(
      const std::optional<std::vector<int32_t>>& enumArray);
  // "lowCost", "highCost", "legacy" (exact); other texts become
  // NumberClassUnspecified; absent or empty gives [].
  static std::vector<FEKDialInNumberClass> dialInNumberClassesFromNames(
      const std::optional<std::vector<std::string>>& names);

  // Whether a number of |numberClass| is acceptable under |accepted|
  // (accepted NumberClassUnspecified stands for low cost or legacy).
  static bool numberClassMatches(FEKDialInNumberClass numberClass, FEKDialInNumberClass accepted);

  // The first class-matching number, or an earlier-listed one whose language
  // shares the primary subtag of |languageCode|.
  static std::optional<FEKUniversalPstnNumberForRegion> phoneNumber(
      const FEKRegionalConfig& config, const std::string& languageCode,
      const std::optional<std::vector<FEKDialInNumberClass>>& numberClasses);

  // The configuration of |regionCode|, or of the first fallback region with a
  // suitable number; nothing when the chain ends or loops.
  static std::optional<PSTNFoundRegionalConfig> regionalConfig(
      const std::string& regionCode, const FEKRegionalConfigs& regionalConfigs,
      const std::optional<std::vector<FEKDialInNumberClass>>& numberClasses);

  // One number per region that has a suitable one, in the map's order.
  static std::vector<FEKUniversalPstnNumber> universalPstnNumbers(
      const FEKRegionalConfigs& regionalConfigs, const std::string& languageCode,
      const std::optional<std::vector<FEKDialInNumberClass>>& numberClasses);

  // A number of the SIM's region with the international PIN, or the
  // meeting's own number and PIN. Reports exactly one impression.
  static LocatrixPSTNInfo locationSmartPSTNInfo(const PSTNDialInfo& dialInfo, const std::string& simCountryCode,
                                                const std::string& languageCode,
                                                const FEKRegionalConfigs& regionalConfigs,
                                                const std::shared_ptr<ImpressionReporter>& impressionReporter);

  // Asks |dataSource| for the regional configurations and calls |completion|
  // once, on the thread the data source answers on, with the location-smart
  // dial info.
  static void fetchLocatrixDialInfo(const std::shared_ptr<pstn_deps::PSTNDataSource>& dataSource,
                                    const PSTNDialInfo& dialInfo,
                                    const std::shared_ptr<ImpressionReporter>& impressionReporter,
                                    std::function<void(std::optional<PSTNDialInfo>)> completion);
};
