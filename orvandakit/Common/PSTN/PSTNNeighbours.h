#pragma once

// What dial-in formatting needs from outside: the PSTN data source's regional
// configurations, the device's cellular providers and language, and the
// left-to-right embedding of shared UI text. Least stand-ins until their
// owners provide them.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"

using FEKRegionalConfig = zintra::rtc::meetings::v1::RegionalConfig;
using FEKUniversalPstnNumberForRegion = zintra::rtc::meetings::v1::UniversalPstnNumberForRegion;
using FEKUniversalPstnNumber = zintra::rtc::meetings::v1::UniversalPstnNumber;
// Region code to that region's dial-in configuration.
using FEKRegionalConfigs = std::map<std::string, FEKRegionalConfig>;

namespace pstn_deps {

// The dial-in data source: calls |completion| with the regional
// configurations, from its cache or after fetching them.
class PSTNDataSource {
 public:
  virtual ~PSTNDataSource() = default;
  virtual void validateCacheForLocatrixs(std::function<void(const FEKRegionalConfigs&)> completion) = 0;
};

// The device's subscriber cellular providers: each carrier's ISO country
// code, absent when the carrier answers none.
class CellularProviders {
 public:
  virtual ~CellularProviders() = default;
  virtual std::vector<std::optional<std::string>> isoCountryCodes() const = 0;
};

// The providers of this device; without SIM cards every answer is empty.
std::shared_ptr<CellularProviders> currentCellularProviders();
// Replaces the providers (nullptr restores the device's).
void setCellularProvidersForTesting(std::shared_ptr<CellularProviders> providers);

// The language code of the current locale ("" when it has none).
std::string currentLanguageCode();

// U+202A, |text|, U+202C: keeps numbers left to right inside right-to-left text.
std::string wrappedInLeftToRightEmbedding(std::string_view text);

}  // namespace pstn_deps
