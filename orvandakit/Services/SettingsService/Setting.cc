#include "orvandakit/Services/SettingsService/Setting.h"

#include <array>

namespace {

const std::array<std::string, 12>& rawValues() {
  static const std::array<std::string, 12> values = {
      "isLowLightModeEnabledSettingsKey",
      "isCloudDenoiserModeEnabledSettingsKey",
      "isCloudDenoiserModeSpecifiedSettingsKey",
      "hasShownCompanionBadgeTooltipKey",
      "hasShownGreenRoomPronounsTooltipOrSnackbarKey",
      "hasShownMeetingCodeScreenForFirstTimeGuestUser",
      "hasShownMultiPinningEducationTooltipKey",
      "isMuteAllIncomingVideoSettingEnabledSettingsKey",
      "hasShownPassiveViewerBadgeTooltipKey",
      "hasShownPassiveViewerWelcomeDialogKey",
      "questionsSettingsMovedTooltip",
      "hasShownOnTheGoDisclaimerDialog",
  };
  return values;
}

const std::array<std::string, 3>& endpointRawValues() {
  static const std::array<std::string, 3> values = {
      "meetingsEndpointSettingsKey",
      "largeAudienceEndpointSettingsKey",
      "supportDataEndpointSettingsKey",
  };
  return values;
}

}  // namespace

const std::string& SettingRawValue(Setting setting) { return rawValues().at(static_cast<size_t>(setting)); }

std::optional<Setting> SettingFromRawValue(std::string_view raw) {
  const auto& values = rawValues();
  for (size_t i = 0; i < values.size(); ++i) {
    if (values[i] == raw) return static_cast<Setting>(i);
  }
  return std::nullopt;
}

const std::vector<Setting>& SettingAllCases() {
  static const std::vector<Setting> all = [] {
    std::vector<Setting> cases;
    for (size_t i = 0; i < rawValues().size(); ++i) cases.push_back(static_cast<Setting>(i));
    return cases;
  }();
  return all;
}

const std::string& EndpointSettingRawValue(EndpointSetting setting) {
  return endpointRawValues().at(static_cast<size_t>(setting));
}

const std::vector<EndpointSetting>& EndpointSettingAllCases() {
  static const std::vector<EndpointSetting> all = {EndpointSetting::meetings, EndpointSetting::largeAudience,
                                                   EndpointSetting::supportData};
  return all;
}
