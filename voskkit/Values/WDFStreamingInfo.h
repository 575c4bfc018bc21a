#pragma once

// Describes one stream kind to the application when the user's consent is
// asked. An immutable value.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

// 1 recording, 2 broadcast, 3 transcription, 4 public livestream, 5 a kind
// the client does not know, described by the server's texts.
using WDFStreamingType = uint64_t;
inline constexpr WDFStreamingType WDFStreamingTypeRecording = 1;
inline constexpr WDFStreamingType WDFStreamingTypeBroadcast = 2;
inline constexpr WDFStreamingType WDFStreamingTypeTranscription = 3;
inline constexpr WDFStreamingType WDFStreamingTypePublicLivestream = 4;
inline constexpr WDFStreamingType WDFStreamingTypeUnrecognized = 5;

// Bit set: 1 training enabled (recording), 2 public (broadcast); other bits
// pass through unchanged.
using WDFStreamingOptions = uint64_t;
inline constexpr WDFStreamingOptions WDFStreamingOptionTrainingEnabled = 1;
inline constexpr WDFStreamingOptions WDFStreamingOptionPublic = 2;

class WDFStreamingInfo {
 public:
  WDFStreamingInfo(WDFStreamingType type, WDFStreamingOptions options) : type_(type), options_(options) {}
  WDFStreamingInfo(WDFStreamingType type, WDFStreamingOptions options, std::string notificationText,
                   std::string shortNotificationText)
      : type_(type),
        options_(options),
        notificationText_(std::move(notificationText)),
        shortNotificationText_(std::move(shortNotificationText)) {}

  WDFStreamingType type() const { return type_; }
  WDFStreamingOptions options() const { return options_; }
  const std::string& notificationText() const { return notificationText_; }
  const std::string& shortNotificationText() const { return shortNotificationText_; }

  bool operator==(const WDFStreamingInfo&) const = default;
  // type ^ options ^ hash(notificationText) ^ hash(shortNotificationText).
  size_t hash() const;

 private:
  WDFStreamingType type_;
  WDFStreamingOptions options_;
  std::string notificationText_;
  std::string shortNotificationText_;
};

template <>
struct std::hash<WDFStreamingInfo> {
  size_t operator()(const WDFStreamingInfo& info) const { return info.hash(); }
};
