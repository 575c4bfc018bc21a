#include "orvandakit/Services/CallKitHost/TUOCallKitHostServiceConfiguration.h"

std::shared_ptr<const TUOCallKitHostServiceConfiguration>
TUOCallKitHostServiceConfiguration::defaultOrvandaKitConfiguration() {
  return std::make_shared<const TUOCallKitHostServiceConfiguration>(
      std::set<platform::callkit::HandleType>{platform::callkit::HandleType::generic}, std::nullopt, std::nullopt);
}
