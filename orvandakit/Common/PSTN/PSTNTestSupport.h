#pragma once

// Fakes and builders shared by the dial-in tests.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orvandakit/Common/PSTN/PSTNDialInfo.h"
#include "orvandakit/Common/PSTN/PSTNNeighbours.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"

namespace pstn_test {

class RecordingImpressionReporter : public ImpressionReporter {
 public:
  void reportImpression(int32_t impression) override { impressions.push_back(impression); }
  std::vector<int32_t> impressions;
};

class FakeCellularProviders : public pstn_deps::CellularProviders {
 public:
  explicit FakeCellularProviders(std::vector<std::optional<std::string>> codes) : codes_(std::move(codes)) {}
  std::vector<std::optional<std::string>> isoCountryCodes() const override { return codes_; }

 private:
  std::vector<std::optional<std::string>> codes_;
};

// Installs providers for the lifetime of the object.
class ScopedCellularProviders {
 public:
  explicit ScopedCellularProviders(std::vector<std::optional<std::string>> codes) {
    pstn_deps::setCellularProvidersForTesting(std::make_shared<FakeCellularProviders>(std::move(codes)));
  }
  ~ScopedCellularProviders() { pstn_deps::setCellularProvidersForTesting(nullptr); }
};

inline FEKUniversalPstnNumberForRegion number(std::string e164, int numberClass, std::string languageCode = "") {
  FEKUniversalPstnNumberForRegion n;
  n.set_e164(std::move(e164));
  n.set_number_class(static_cast<FEKDialInNumberClass>(numberClass));
  n.set_language_code(std::move(languageCode));
  n.set_availability(zintra::rtc::meetings::v1::UniversalPstnNumber::PUBLIC);
  return n;
}

inline FEKRegionalConfig region(std::vector<FEKUniversalPstnNumberForRegion> numbers, std::string fallback = "",
                                std::vector<FEKUniversalPstnNumberForRegion> additional = {}) {
  FEKRegionalConfig config;
  for (auto& n : numbers) *config.add_phone_numbers() = std::move(n);
  for (auto& n : additional) *config.add_additional_phone_numbers() = std::move(n);
  config.set_fallback_region(std::move(fallback));
  return config;
}

}  // namespace pstn_test
