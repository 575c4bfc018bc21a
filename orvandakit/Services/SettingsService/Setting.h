#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One stored setting of the settings service. The raw text is the last
// component of the setting's user-defaults key, so it never changes.
enum class Setting : uint8_t {
  lowLightMode = 0,
  cloudDenoiserModeEnabled = 1,
  cloudDenoiserModeSpecified = 2,
  companionBadgeTooltip = 3,
  hasShownGreenRoomPronounsTooltipOrSnackbar = 4,
  meetingCodeScreenForGuest = 5,
  multiPinningEducationTooltip = 6,
  muteAllIncomingVideo = 7,
  passiveViewerBadgeTooltip = 8,
  passiveViewerWelcomeDialog = 9,
  questionsSettingsMovedTooltip = 10,
  onTheGoDisclaimer = 11,
};

const std::string& SettingRawValue(Setting setting);
// Exactly the twelve raw texts; anything else gives no setting.
std::optional<Setting> SettingFromRawValue(std::string_view raw);
// Every case, in case order.
const std::vector<Setting>& SettingAllCases();

// A back end's "host:port" chosen for this device. Endpoints are applied at
// start-up, before any account is known, and hold for every account, so
// their keys have no account part. The raw text is the key's last component.
enum class EndpointSetting : uint8_t {
  meetings = 0,
  largeAudience = 1,
  supportData = 2,
};

const std::string& EndpointSettingRawValue(EndpointSetting setting);
// Every case, in case order.
const std::vector<EndpointSetting>& EndpointSettingAllCases();
