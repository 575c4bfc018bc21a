#pragma once

// Image URLs of the static-map service.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/storage/UserDefaults.h"

struct OIVCoordinate {
  double latitude = 0;
  double longitude = 0;
  // The invalid coordinate.
  static OIVCoordinate invalid() { return {-180.0, -180.0}; }
  bool isValid() const;
};

struct OIVSize {
  double width = 0;
  double height = 0;
};

// Deployment settings of the static-map service, read from user defaults
// with compiled-in defaults.
struct OIVStaticMapSettings {
  static constexpr const char* kEndpointKey = "OIVStaticMap.Endpoint";
  static constexpr const char* kDefaultKeyKey = "OIVStaticMap.DefaultKey";
  static constexpr const char* kDefaultEndpoint = "https://maps.orvanda.example/maps/api/staticmap";
  // The deployment's default API key (39 characters).
  static constexpr const char* kDefaultAPIKey = "ORVSTATICMAPKEY-00000000000000000000000";

  std::string endpoint = kDefaultEndpoint;
  std::string defaultKey = kDefaultAPIKey;
  // The main screen's scale.
  double screenScale = 2.0;

  // The settings in |defaults| (the standard suite when null).
  static OIVStaticMapSettings current(platform::storage::UserDefaults::Ptr defaults = nullptr);
};

class OIVStaticMapParams {
 public:
  OIVStaticMapParams(OIVSize size, std::string key) : size_(size), key_(std::move(key)) {}

  OIVSize size() const { return size_; }
  const std::string& key() const { return key_; }

  OIVCoordinate center = OIVCoordinate::invalid();
  std::string address;
  bool displayingMarker = false;
  bool displayingUserLocation = false;
  std::string markersString;
  uint64_t zoomLevel = 12;
  OIVCoordinate visibleHiLocation = OIVCoordinate::invalid();
  OIVCoordinate visibleLoLocation = OIVCoordinate::invalid();

 private:
  OIVSize size_;
  std::string key_;
};

std::optional<std::string> OIVStaticMapWithParams(const OIVStaticMapParams& params,
                                                  const OIVStaticMapSettings& settings = OIVStaticMapSettings::current());

std::optional<std::string> OIVStaticMapUrlWithSizeUrlEncodedLocation(
    OIVSize size, const std::string& urlEncodedLocation, bool displayingMarker, bool displayingUserLocation,
    uint64_t zoomLevel, const std::string& key, const OIVStaticMapSettings& settings = OIVStaticMapSettings::current());
// Default key when |key| is nullopt.
std::optional<std::string> OIVStaticMapUrlWithSizeCenteredOnCoordinate(
    OIVSize size, OIVCoordinate coordinate, bool displayingMarker, bool displayingUserLocation, uint64_t zoomLevel,
    const std::optional<std::string>& key = std::nullopt,
    const OIVStaticMapSettings& settings = OIVStaticMapSettings::current());
std::optional<std::string> OIVStaticMapUrlWithSizeAddress(
    OIVSize size, const std::string& address, bool displayingMarker, bool displayingUserLocation, uint64_t zoomLevel,
    const std::string& key, const OIVStaticMapSettings& settings = OIVStaticMapSettings::current());
std::optional<std::string> OIVStaticMapUrlWithSizeMarkerString(
    OIVSize size, bool displayingUserLocation, const std::string& markerString,
    const std::optional<std::string>& key = std::nullopt,
    const OIVStaticMapSettings& settings = OIVStaticMapSettings::current());
