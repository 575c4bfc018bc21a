#pragma once

// The media-engine switches of one call and the settings of the kit's own
// video encoder factory. Immutable values; the builders fill them.

#include <cstdint>
#include <memory>

struct BOJVideoEncoderFactoryConfiguration {
  bool hevcShouldTriggerFallbackForDebug = false;
  double hevcLimiterDeltaThreshold = 0.0;
  double hevcLimiterTimeInterval = 0.0;

  bool operator==(const BOJVideoEncoderFactoryConfiguration&) const = default;
};

struct BOJTolvaneConfiguration {
  bool allowCellularUsage = true;
  bool allowVideoWhenAppIsInactive = false;
  double videoPauseDetectionTime = 0.0;
  bool useSeparateNetworkThread = false;
  int32_t maxViewRequestSize = 0;
  bool useInjectableVideoEncoders = false;
  bool useInjectableVideoDecoders = false;
  BOJVideoEncoderFactoryConfiguration videoEncoderConfiguration;
  bool useMetalRenderer = false;
  bool shouldBatchViewRequests = false;
  bool enableThreadInfoLogging = false;
  bool useRGBPixelBuffer = false;

  bool operator==(const BOJTolvaneConfiguration&) const = default;
};

using BOJTolvaneConfigurationRef = std::shared_ptr<const BOJTolvaneConfiguration>;

// Same twelve values with the same defaults; build() gives a new object.
struct BOJTolvaneConfigurationBuilder : BOJTolvaneConfiguration {
  BOJTolvaneConfigurationRef build() const {
    return std::make_shared<const BOJTolvaneConfiguration>(static_cast<const BOJTolvaneConfiguration&>(*this));
  }
};
