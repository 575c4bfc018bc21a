#include "qem/Services/BuildConfiguration/OrvandaKitConfiguration.h"

std::optional<AppIdentifier> AppIdentifierFromRaw(int64_t raw) {
  if (raw < 0 || raw > 5) return std::nullopt;
  return static_cast<AppIdentifier>(raw);
}

std::optional<AppChannel> AppChannelFromRaw(int64_t raw) {
  if (raw < 0 || raw > 4) return std::nullopt;
  return static_cast<AppChannel>(raw);
}

const char* AppChannelDescription(AppChannel channel) {
  switch (channel) {
    case AppChannel::Unknown:
      return "unknown";
    case AppChannel::Dev:
      return "dev";
    case AppChannel::Teamfood:
      return "teamfood";
    case AppChannel::Dogfood:
      return "dogfood";
    case AppChannel::Prod:
      return "prod";
  }
  return "unknown";
}

std::shared_ptr<OrvandaKitConfiguration> OrvandaKitConfiguration::initWithAppIdentifier(int64_t appIdentifier,
                                                                                        std::string appGroup,
                                                                                        std::string version) {
  auto identifier = AppIdentifierFromRaw(appIdentifier);
  if (!identifier) return nullptr;
  return std::make_shared<OrvandaKitConfiguration>(*identifier, std::move(appGroup), std::move(version));
}
