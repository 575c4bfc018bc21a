#include "accounts/core/URL/OIVStaticMapParams.h"

#include <cstdio>
#include <string>

#include "accounts/core/URL/OIVURLUtilities.h"

namespace {

std::string format(const char* fmt, double a, double b) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, fmt, a, b);
  return buffer;
}

std::string coordinate(OIVCoordinate c) { return format("%f,%f", c.latitude, c.longitude); }

int scaleFor(const OIVStaticMapSettings& settings) { return static_cast<int>(settings.screenScale) < 2 ? 1 : 2; }

std::string sizeValue(OIVSize size) {
  return std::to_string(static_cast<int>(size.width)) + "x" + std::to_string(static_cast<int>(size.height));
}

}  // namespace

bool OIVCoordinate::isValid() const {
  return latitude >= -90.0 && latitude <= 90.0 && longitude >= -180.0 && longitude <= 180.0;
}

OIVStaticMapSettings OIVStaticMapSettings::current(platform::storage::UserDefaults::Ptr defaults) {
  if (!defaults) defaults = platform::storage::UserDefaults::standard();
  OIVStaticMapSettings settings;
  if (!defaults) return settings;
  if (auto endpoint = defaults->stringForKey(kEndpointKey); endpoint && !endpoint->empty()) settings.endpoint = *endpoint;
  if (auto key = defaults->stringForKey(kDefaultKeyKey); key && !key->empty()) settings.defaultKey = *key;
  return settings;
}

std::optional<std::string> OIVStaticMapWithParams(const OIVStaticMapParams& params,
                                                  const OIVStaticMapSettings& settings) {
  std::string location;
  if (params.center.isValid()) {
    location = coordinate(params.center);
  } else if (!params.address.empty()) {
    location = OIVURLPercentEncodeQuery(params.address);
  }
  std::string url = settings.endpoint + "?";
  if (!location.empty()) url += "center=" + location + "&";
  url += "size=" + sizeValue(params.size()) + "&";
  url += "scale=" + std::to_string(scaleFor(settings)) + "&";
  if (params.visibleHiLocation.isValid() && params.visibleLoLocation.isValid()) {
    url += "visible=" + coordinate(params.visibleHiLocation) + "&";
    url += "visible=" + coordinate(params.visibleLoLocation) + "&";
  } else {
    url += "zoom=" + std::to_string(params.zoomLevel) + "&";
  }
  url += std::string("userloc=") + (params.displayingUserLocation ? "true" : "false") + "&";
  if (params.displayingMarker && !location.empty()) url += "pin=red%7C" + location + "&";
  if (!params.markersString.empty()) url += "markers=" + params.markersString + "&";
  url += "key=" + params.key();
  return OIVURLWithString(url);
}

std::optional<std::string> OIVStaticMapUrlWithSizeUrlEncodedLocation(OIVSize size,
                                                                     const std::string& urlEncodedLocation,
                                                                     bool displayingMarker, bool displayingUserLocation,
                                                                     uint64_t zoomLevel, const std::string& key,
                                                                     const OIVStaticMapSettings& settings) {
  std::string url = settings.endpoint + "?center=" + urlEncodedLocation + "&size=" + sizeValue(size) +
                    "&scale=" + std::to_string(scaleFor(settings)) + "&zoom=" + std::to_string(zoomLevel) +
                    "&userloc=" + (displayingUserLocation ? "true" : "false") + "&key=" + key;
  if (displayingMarker) url += "&pin=red%7C" + urlEncodedLocation + "&";
  return OIVURLWithString(url);
}

std::optional<std::string> OIVStaticMapUrlWithSizeCenteredOnCoordinate(OIVSize size, OIVCoordinate coordinateValue,
                                                                       bool displayingMarker,
                                                                       bool displayingUserLocation, uint64_t zoomLevel,
                                                                       const std::optional<std::string>& key,
                                                                       const OIVStaticMapSettings& settings) {
  return OIVStaticMapUrlWithSizeUrlEncodedLocation(size, coordinate(coordinateValue), displayingMarker,
                                                   displayingUserLocation, zoomLevel, key.value_or(settings.defaultKey),
                                                   settings);
}

std::optional<std::string> OIVStaticMapUrlWithSizeAddress(OIVSize size, const std::string& address,
                                                          bool displayingMarker, bool displayingUserLocation,
                                                          uint64_t zoomLevel, const std::string& key,
                                                          const OIVStaticMapSettings& settings) {
  if (auto url = OIVStaticMapUrlWithSizeUrlEncodedLocation(size, address, displayingMarker, displayingUserLocation,
                                                           zoomLevel, key, settings)) {
    return url;
  }
  return OIVStaticMapUrlWithSizeUrlEncodedLocation(size, OIVURLPercentEncodeQuery(address), displayingMarker,
                                                   displayingUserLocation, zoomLevel, key, settings);
}

std::optional<std::string> OIVStaticMapUrlWithSizeMarkerString(OIVSize size, bool displayingUserLocation,
                                                               const std::string& markerString,
                                                               const std::optional<std::string>& key,
                                                               const OIVStaticMapSettings& settings) {
  std::string url = settings.endpoint + "?size=" + sizeValue(size) + "&scale=" + std::to_string(scaleFor(settings)) +
                    "&sensor=" + (displayingUserLocation ? "true" : "false") + "&markers=" + markerString +
                    "&key=" + key.value_or(settings.defaultKey);
  return OIVURLWithString(url);
}
