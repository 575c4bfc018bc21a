#include "orvandakit/StandIns/SiriShortcuts/SiriShortcutsService.h"

#include "app/ServiceRegistry/SRLBindingsModule.h"

namespace {

std::optional<std::string> StringValue(const platform::app::Dictionary& info, const char* key) {
  auto it = info.find(key);
  if (it == info.end()) return std::nullopt;
  const auto* text = std::any_cast<std::string>(&it->second);
  if (!text || text->empty()) return std::nullopt;
  return *text;
}

}  // namespace

std::vector<std::string> SiriShortcutsServiceStandIn::suggestionActivityTypes() const {
  return {kTUOSuggestionCreateMeetingActivityType, kTUOSuggestionUseMeetingCodeActivityType,
          kTUOSuggestionJoinMeetingActivityType};
}

std::optional<TUOSiriSuggestionMatch> SiriShortcutsServiceStandIn::siriSuggestion(
    const platform::app::UserActivity& activity) const {
  TUOSiriSuggestionMatch match;
  if (activity.activityType == kTUOSuggestionCreateMeetingActivityType) {
    match.suggestion.kind = TUOSiriSuggestion::Kind::createMeeting;
  } else if (activity.activityType == kTUOSuggestionUseMeetingCodeActivityType) {
    match.suggestion.kind = TUOSiriSuggestion::Kind::useMeetingCode;
  } else if (activity.activityType == kTUOSuggestionJoinMeetingActivityType) {
    auto code = StringValue(activity.userInfo, kTUOSuggestionMeetingCodeKey);
    if (!code) return std::nullopt;
    match.suggestion = TUOSiriSuggestion{TUOSiriSuggestion::Kind::joinMeeting, *code};
  } else {
    return std::nullopt;
  }
  if (auto account = StringValue(activity.userInfo, kTUOSuggestionAccountIDKey)) {
    match.accountID = EUKTumoAccountID::accountIDWithTumoID(*account);
  }
  return match;
}

void TUOAddSiriShortcutsStandInBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<SiriShortcutsService, SiriShortcutsServiceStandIn>();
}
