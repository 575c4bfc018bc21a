#include "orvandakit/Common/PSTN/PSTNRegionUtil.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"

namespace {

using zintra::rtc::meetings::v1::HIGH_COST;
using zintra::rtc::meetings::v1::LEGACY;
using zintra::rtc::meetings::v1::LOW_COST;
using zintra::rtc::meetings::v1::NUMBER_CLASS_UNSPECIFIED;

std::string upperCased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

std::string lowerCased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool equalIgnoringCase(const std::string& a, const std::string& b) { return lowerCased(a) == lowerCased(b); }

// "pt_BR" and "pt-PT" both give "pt".
std::string primarySubtag(std::string languageCode) {
  std::replace(languageCode.begin(), languageCode.end(), '_', '-');
  languageCode = lowerCased(std::move(languageCode));
  return languageCode.substr(0, languageCode.find('-'));
}

template <typename Visit>
void forEachCandidate(const FEKRegionalConfig& config, Visit visit) {
  for (const auto& number : config.phone_numbers()) {
    if (!visit(number)) return;
  }
  for (const auto& number : config.additional_phone_numbers()) {
    if (!visit(number)) return;
  }
}

bool hasMatchingCandidate(const FEKRegionalConfig& config,
                          const std::optional<std::vector<FEKDialInNumberClass>>& numberClasses) {
  if (!numberClasses) return false;
  bool found = false;
  forEachCandidate(config, [&](const FEKUniversalPstnNumberForRegion& number) {
    for (auto accepted : *numberClasses) {
      if (PSTNRegionUtil::numberClassMatches(number.number_class(), accepted)) found = true;
    }
    return !found;
  });
  return found;
}

// The map's entry under |key| upper-cased, else lower-cased.
const FEKRegionalConfig* lookUp(const FEKRegionalConfigs& configs, const std::string& upperKey) {
  if (auto it = configs.find(upperKey); it != configs.end()) return &it->second;
  if (auto it = configs.find(lowerCased(upperKey)); it != configs.end()) return &it->second;
  return nullptr;
}

void report(const std::shared_ptr<ImpressionReporter>& reporter, PSTNImpression impression) {
  if (reporter) reporter->reportImpression(impression);
}

}  // namespace

std::vector<FEKDialInNumberClass> PSTNRegionUtil::dialInNumberClassesFromEnumArray(
    const std::optional<std::vector<int32_t>>& enumArray) {
  if (!enumArray || enumArray->empty()) return {NUMBER_CLASS_UNSPECIFIED};
  std::vector<FEKDialInNumberClass> classes;
  classes.reserve(enumArray->size());
  for (int32_t raw : *enumArray) {
    classes.push_back(raw >= LOW_COST && raw <= LEGACY ? FEKDialInNumberClassFromRaw(raw) : NUMBER_CLASS_UNSPECIFIED);
  }
  return classes;
}

std::vector<FEKDialInNumberClass> PSTNRegionUtil::dialInNumberClassesFromNames(
    const std::optional<std::vector<std::string>>& names) {
  std::vector<FEKDialInNumberClass> classes;
  if (!names) return classes;
  classes.reserve(names->size());
  for (const auto& name : *names) {
    if (name == "lowCost") {
      classes.push_back(LOW_COST);
    } else if (name == "highCost") {
      classes.push_back(HIGH_COST);
    } else if (name == "legacy") {
      classes.push_back(LEGACY);
    } else {
      classes.push_back(NUMBER_CLASS_UNSPECIFIED);
    }
  }
  return classes;
}

bool PSTNRegionUtil::numberClassMatches(FEKDialInNumberClass numberClass, FEKDialInNumberClass accepted) {
  switch (static_cast<int>(numberClass)) {
    case LOW_COST:
      return accepted == NUMBER_CLASS_UNSPECIFIED || accepted == LOW_COST;
    case HIGH_COST:
      return accepted == HIGH_COST;
    case LEGACY:
      return accepted == NUMBER_CLASS_UNSPECIFIED || accepted == LEGACY;
    default:
      return false;
  }
}

std::optional<FEKUniversalPstnNumberForRegion> PSTNRegionUtil::phoneNumber(
    const FEKRegionalConfig& config, const std::string& languageCode,
    const std::optional<std::vector<FEKDialInNumberClass>>& numberClasses) {
  if (!numberClasses) return std::nullopt;
  const std::string wantedSubtag = languageCode.empty() ? std::string() : primarySubtag(languageCode);
  const FEKUniversalPstnNumberForRegion* firstMatch = nullptr;
  const FEKUniversalPstnNumberForRegion* languageMatch = nullptr;
  forEachCandidate(config, [&](const FEKUniversalPstnNumberForRegion& number) {
    for (auto accepted : *numberClasses) {
      if (!numberClassMatches(number.number_class(), accepted)) continue;
      if (!firstMatch) firstMatch = &number;
      if (!languageCode.empty() && !number.language_code().empty() &&
          primarySubtag(number.language_code()) == wantedSubtag) {
        languageMatch = &number;
        return false;
      }
    }
    return true;
  });
  if (languageMatch) return *languageMatch;
  if (firstMatch) return *firstMatch;
  return std::nullopt;
}

std::optional<PSTNFoundRegionalConfig> PSTNRegionUtil::regionalConfig(
    const std::string& regionCode, const FEKRegionalConfigs& regionalConfigs,
    const std::optional<std::vector<FEKDialInNumberClass>>& numberClasses) {
  std::string key = upperCased(regionCode);
  const FEKRegionalConfig* config = lookUp(regionalConfigs, key);
  if (!config) return std::nullopt;
  std::set<std::string> visited{key};
  bool followedFallback = false;
  // Each step visits a new key, so the walk ends within the map's size.
  while (!hasMatchingCandidate(*config, numberClasses)) {
    std::string next = upperCased(config->fallback_region());
    if (visited.count(next)) {
      if (!next.empty()) EUK_LOG_INFO("Dial-in fallback regions of %@ loop back to %@", regionCode, next);
      return std::nullopt;
    }
    config = lookUp(regionalConfigs, next);
    visited.insert(next);
    followedFallback = true;
    if (!config) return std::nullopt;
    key = std::move(next);
  }
  return PSTNFoundRegionalConfig{config, key, followedFallback};
}

std::vector<FEKUniversalPstnNumber> PSTNRegionUtil::universalPstnNumbers(
    const FEKRegionalConfigs& regionalConfigs, const std::string& languageCode,
    const std::optional<std::vector<FEKDialInNumberClass>>& numberClasses) {
  std::vector<FEKUniversalPstnNumber> numbers;
  for (const auto& [region, config] : regionalConfigs) {
    auto chosen = phoneNumber(config, languageCode, numberClasses);
    if (!chosen) continue;
    FEKUniversalPstnNumber number;
    number.set_e164(chosen->e164());
    number.set_language_code(chosen->language_code());
    number.set_availability(chosen->availability());
    number.set_region_code(region);
    numbers.push_back(std::move(number));
  }
  return numbers;
}

LocatrixPSTNInfo PSTNRegionUtil::locationSmartPSTNInfo(const PSTNDialInfo& dialInfo,
                                                       const std::string& simCountryCode,
                                                       const std::string& languageCode,
                                                       const FEKRegionalConfigs& regionalConfigs,
                                                       const std::shared_ptr<ImpressionReporter>& impressionReporter) {
  const LocatrixPSTNInfo meetingNumber{dialInfo.phoneNumber, dialInfo.pin, dialInfo.region};
  auto keepMeetingNumber = [&] {
    report(impressionReporter, kPSTNImpressionMeetingNumberKept);
    return meetingNumber;
  };
  if (simCountryCode.empty()) return keepMeetingNumber();
  if (equalIgnoringCase(simCountryCode, dialInfo.region) || !dialInfo.internationalPin ||
      dialInfo.internationalPin->empty()) {
    return keepMeetingNumber();
  }
  auto found = regionalConfig(simCountryCode, regionalConfigs, dialInfo.numberClasses);
  if (!found || !dialInfo.numberClasses) return keepMeetingNumber();
  auto chosen = phoneNumber(*found->config, languageCode, dialInfo.numberClasses);
  if (!chosen) return keepMeetingNumber();
  // A fallback into the meeting's own region offers nothing better.
  if (equalIgnoringCase(found->regionCode, dialInfo.region)) return keepMeetingNumber();
  report(impressionReporter,
         found->followedFallback ? kPSTNImpressionFallbackNumberChosen : kPSTNImpressionLocalNumberChosen);
  return LocatrixPSTNInfo{chosen->e164(), *dialInfo.internationalPin, found->regionCode};
}

void PSTNRegionUtil::fetchLocatrixDialInfo(const std::shared_ptr<pstn_deps::PSTNDataSource>& dataSource,
                                           const PSTNDialInfo& dialInfo,
                                           const std::shared_ptr<ImpressionReporter>& impressionReporter,
                                           std::function<void(std::optional<PSTNDialInfo>)> completion) {
  std::string simCountryCode;
  for (const auto& code : pstn_deps::currentCellularProviders()->isoCountryCodes()) {
    if (code && !code->empty()) {
      simCountryCode = *code;
      break;
    }
  }
  if (simCountryCode.empty()) report(impressionReporter, kPSTNImpressionNoSimCountry);
  if (!dataSource) {
    // Nothing to choose from: the meeting's own number stands.
    EUK_LOG_ERROR("No dial-in data source; keeping the meeting's dial-in number");
    if (completion) completion(dialInfo);
    return;
  }
  dataSource->validateCacheForLocatrixs(
      [dialInfo, simCountryCode, impressionReporter, completion = std::move(completion)](
          const FEKRegionalConfigs& regionalConfigs) {
        auto chosen = locationSmartPSTNInfo(dialInfo, simCountryCode, pstn_deps::currentLanguageCode(),
                                            regionalConfigs, impressionReporter);
        if (completion) {
          completion(PSTNDialInfo{chosen.pstnNumber, chosen.pin, chosen.region, dialInfo.internationalPin,
                                  dialInfo.numberClasses});
        }
      });
}
