#include "orvandakit/Common/PSTN/PSTNNeighbours.h"

#include <unicode/locid.h>

#include <mutex>

namespace pstn_deps {
namespace {

// This platform has no telephony: no carrier answers a country.
class NoCellularProviders : public CellularProviders {
 public:
  std::vector<std::optional<std::string>> isoCountryCodes() const override { return {}; }
};

std::mutex& providersMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<CellularProviders>& installedProviders() {
  static std::shared_ptr<CellularProviders> providers;
  return providers;
}

}  // namespace

std::shared_ptr<CellularProviders> currentCellularProviders() {
  std::lock_guard lock(providersMutex());
  if (!installedProviders()) installedProviders() = std::make_shared<NoCellularProviders>();
  return installedProviders();
}

void setCellularProvidersForTesting(std::shared_ptr<CellularProviders> providers) {
  std::lock_guard lock(providersMutex());
  installedProviders() = std::move(providers);
}

std::string currentLanguageCode() {
  const char* language = icu::Locale::getDefault().getLanguage();
  return language ? language : "";
}

std::string wrappedInLeftToRightEmbedding(std::string_view text) {
  return std::string("\u202A") + std::string(text) + "\u202C";
}

}  // namespace pstn_deps
