#pragma once

// The parsed form of a meeting link, as the link parser hands it to the calls
// app router: where the link leads (LinkTarget) and what else it carries
// (VoskParseResult). Plain values.

#include <chrono>
#include <optional>
#include <string>
#include <variant>

#include "qem/Services/AppRouter/QEMLinkSource.h"

enum class DirectCallJoinFlow { newDirectCall = 0, openGreenroom = 1 };

struct LinkTarget {
  struct DirectMeeting {
    std::string inviterTumoID;
    bool isAudioCall = false;
    std::string conversationID;
    DirectCallJoinFlow joinFlow = DirectCallJoinFlow::newDirectCall;
    bool didOpenDirectCallingLink = false;
    bool operator==(const DirectMeeting&) const = default;
  };
  struct Redirect {
    std::string dest;
    bool operator==(const Redirect&) const = default;
  };
  struct LiveSharingMeeting {
    std::string bundleID;
    bool operator==(const LiveSharingMeeting&) const = default;
  };
  struct CallsTab {
    bool operator==(const CallsTab&) const = default;
  };
  struct MeetingPhoneNumbers {
    bool operator==(const MeetingPhoneNumbers&) const = default;
  };
  struct VideoMeeting {
    bool operator==(const VideoMeeting&) const = default;
  };
  // In case-number order.
  using Value = std::variant<DirectMeeting, Redirect, LiveSharingMeeting, CallsTab, MeetingPhoneNumbers, VideoMeeting>;

  Value value;

  bool isDirectMeeting() const { return std::holds_alternative<DirectMeeting>(value); }
  std::optional<std::string> inviterTumoID() const {
    if (auto* d = std::get_if<DirectMeeting>(&value)) return d->inviterTumoID;
    return std::nullopt;
  }
  std::optional<std::string> conversationID() const {
    if (auto* d = std::get_if<DirectMeeting>(&value)) return d->conversationID;
    return std::nullopt;
  }
  std::optional<std::string> bundleID() const {
    if (auto* l = std::get_if<LiveSharingMeeting>(&value)) return l->bundleID;
    return std::nullopt;
  }
  bool operator==(const LinkTarget&) const = default;
};

struct VoskParseResult {
  std::optional<std::string> scheme;
  std::optional<std::string> domain;
  std::optional<std::string> meetingCode;
  std::optional<std::string> hashedUserID;
  std::optional<std::string> universalPIN;
  std::optional<LinkTarget> linkTarget;
  bool fromAlias = false;
  bool isTransitionAnimated = true;
  std::optional<std::string> intentSource;
  std::optional<std::string> utmSource;
  std::optional<std::string> utmMedium;
  std::optional<std::string> utmCampaign;
  std::optional<std::string> utmTerm;
  std::optional<std::string> utmContent;
  // An outside link unless the router says otherwise.
  std::optional<QEMLinkSource> linkSource = QEMLinkSource::linkSourceWithType(QEMLinkSourceTypeExternal);
  std::optional<std::chrono::system_clock::time_point> startDate;
};

// One link type so far: a meeting link.
struct LinkParseResult {
  VoskParseResult vosk;
};
