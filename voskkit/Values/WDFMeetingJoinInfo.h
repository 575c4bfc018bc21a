#pragma once

// What a meeting is to join: a meeting code or alias, a link, a chat group
// or a livestream, with the invitation that led there, campaign parameters,
// the participation mode and the pronouns switch. A plain value: any
// combination of fields is accepted. The meeting resolves a non-empty chat
// group first, else a non-empty code, else the link; a non-empty livestream
// id makes it a livestream meeting.

#include <cstdint>
#include <memory>
#include <string>

class UtmParameter;

struct WDFMeetingJoinInfo {
  std::string meetingCode;
  std::string meetingURL;
  std::string tolvanesChatGroupID;
  std::string inviteID;
  std::string livestreamID;
  // For logging only.
  std::shared_ptr<const UtmParameter> utmParameter;
  bool isAudioCall = false;
  // The device's participation mode: 0 unspecified, 1 default, 2 companion.
  int32_t participationMode = 0;
  bool areClientSidePronounsEnabled = false;

  static WDFMeetingJoinInfo withLivestreamID(std::string livestreamID);
  static WDFMeetingJoinInfo withCode(std::string code, std::shared_ptr<const UtmParameter> utmParameter = nullptr,
                                     std::string inviteID = {});
  // Logs the created value (as user data).
  static WDFMeetingJoinInfo withURL(std::string url, std::shared_ptr<const UtmParameter> utmParameter = nullptr);
  static WDFMeetingJoinInfo withTolvanesChatGroupID(std::string groupID, bool isAudioCall);

  // Eleven lines, each ending in "\n": code, livestream, link, chat group,
  // the five campaign parameters, isAudioCall (0 or 1), inviteID. Holds user
  // data: log it classified.
  std::string debugDescription() const;
};
