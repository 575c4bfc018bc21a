#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "orvandakit/Common/UI/ColorScheme/ColorSchemeImpl.h"
#include "qem/Services/StandIns/QEMHostStandIns.h"

// Every role of the scheme over the host's brand colours, with the value it
// resolves to in each appearance. The rows are in declaration order; the
// values were worked out from the palette's notation (composites included)
// and cross-checked against the values the screens' own role lists give.

namespace {

using platform::ui::AccessibilityContrast;
using platform::ui::TraitCollection;
using platform::ui::UserInterfaceLevel;
using platform::ui::UserInterfaceStyle;

struct ExpectedRole {
  std::string_view name;
  // "#RRGGBB", or "#RRGGBBAA" when translucent.
  const char* light;
  const char* dark;
  const char* lightHighContrast;
  const char* darkHighContrast;
};

const ExpectedRole kExpectedRoles[] = {
    {"backgroundColor", "#FFFFFF", "#202124", "#FFFFFF", "#202124"},
    {"blueInkColor", "#1A73E81F", "#8AB4F81F", "#1A73E81F", "#8AB4F81F"},
    {"hairlineColor", "#DADCE0", "#5F6368", "#DADCE0", "#5F6368"},
    {"raisedHandButtonBackground", "#FDFDFE", "#FDFDFE", "#FDFDFE", "#FDFDFE"},
    {"primaryBlueColor", "#1A73E8", "#8AB4F8", "#1A73E8", "#8AB4F8"},
    {"primaryGreenColor", "#188038", "#A8DAB5", "#188038", "#A8DAB5"},
    {"secondaryBlueColor", "#E8F0FE", "#394457", "#E8F0FE", "#394457"},
    {"primaryTextColor", "#202124", "#E8EAED", "#202124", "#E8EAED"},
    {"secondaryGreyColor", "#5F6368", "#9AA0A6", "#5F6368", "#9AA0A6"},
    {"secondaryTextColor", "#5F6368", "#9AA0A6", "#5F6368", "#9AA0A6"},
    {"settingsBackgroundColor", "#F8F9FA", "#202124", "#F8F9FA", "#202124"},
    {"tertiaryBlueColor", "#D2E3FC", "#8AB4F826", "#D2E3FC", "#8AB4F826"},
    {"tertiaryGreyColor", "#9AA0A6", "#80868B", "#9AA0A6", "#80868B"},
    {"actionTrayBackground", "#202124", "#202124", "#202124", "#202124"},
    {"actionTrayButton", "#E8EAED", "#E8EAED", "#E8EAED", "#E8EAED"},
    {"audioSwitchBackground", "#000000B3", "#000000B3", "#000000B3", "#000000B3"},
    {"audioSwitchText", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"cseInCallIndicatorBackgroundColor", "#1A73E8", "#1A73E8", "#1A73E8", "#1A73E8"},
    {"cseInCallIndicatorIconColor", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"cseNoticeBackgroundColor", "#E8F0FE", "#174EA6", "#E8F0FE", "#174EA6"},
    {"cseNoticeTextColor", "#000000", "#FFFFFF", "#000000", "#FFFFFF"},
    {"cseNoticeIconColor", "#1A73E8", "#8AB4F8", "#1A73E8", "#8AB4F8"},
    {"effectsButtonActiveForegroundColor", "#4285F4", "#4285F4", "#4285F4", "#4285F4"},
    {"effectsButtonActiveBackgroundColor", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"effectsButtonInactiveForegroundColor", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"effectsButtonInactiveBackgroundColor", "#0000004D", "#0000004D", "#0000004D", "#0000004D"},
    {"effectsCellSelectedBorderColor", "#1A73E8", "#8AB4F8", "#1A73E8", "#8AB4F8"},
    {"effectsCellPlainBorderColor", "#DADCE0", "#5F6368", "#DADCE0", "#5F6368"},
    {"effectsCellTintColor", "#5F6368", "#9AA0A6", "#5F6368", "#9AA0A6"},
    {"effectsCellBackgroundColor", "#00000000", "#00000000", "#00000000", "#00000000"},
    {"effectsCategoryLabelColor", "#3C4043", "#BDC1C6", "#3C4043", "#BDC1C6"},
    {"effectsCategorySelectedLabelColor", "#1967D2", "#FFFFFF", "#1967D2", "#FFFFFF"},
    {"effectsCategorySelectedBackgroundColor", "#E8F0FE", "#3C4043", "#E8F0FE", "#3C4043"},
    {"effectsActionCueBackgroundColor", "#FFFFFF99", "#FFFFFF99", "#FFFFFF99", "#FFFFFF99"},
    {"effectsActionCueLabelColor", "#000000", "#000000", "#000000", "#000000"},
    {"inCallEffectsCellSelectedBorderColor", "#8AB4F8", "#8AB4F8", "#8AB4F8", "#8AB4F8"},
    {"inCallEffectsCellPlainBorderColor", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"inCallEffectsCellTintColor", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"inCallEffectsCellBackgroundColor", "#303134", "#303134", "#303134", "#303134"},
    {"inCallEffectsCategoryLabelColor", "#BDC1C6", "#BDC1C6", "#BDC1C6", "#BDC1C6"},
    {"inCallEffectsCategorySelectedLabelColor", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"inCallEffectsCategorySelectedBackgroundColor", "#3C4043", "#3C4043", "#3C4043", "#3C4043"},
    {"effectsTrayViewBackgroundColor", "#303034CC", "#303034CC", "#303034CC", "#303034CC"},
    {"inCallEffectsActionCueBackgroundColor", "#FFFFFF99", "#FFFFFF99", "#FFFFFF99", "#FFFFFF99"},
    {"inCallEffectsActionCueLabelColor", "#000000", "#000000", "#000000", "#000000"},
    {"effectsLoadingColor", "#3C4043", "#BDC1C6", "#3C4043", "#BDC1C6"},
    {"inCallEffectsLoadingColor", "#BDC1C6", "#BDC1C6", "#BDC1C6", "#BDC1C6"},
    {"badgesBackgroundColor", "#BB221FD4", "#BB221FD4", "#BB221FD4", "#BB221FD4"},
    {"disabledButtonContent", "#9AA0A6", "#9AA0A6", "#9AA0A6", "#9AA0A6"},
    {"abuseTypeErrorText", "#D93025", "#F28B82", "#D93025", "#F28B82"},
    {"actionTrayHighlight", "#3C4043", "#3C4043", "#3C4043", "#3C4043"},
    {"attachmentIconBackground", "#F1F3F4", "#3C4043", "#F1F3F4", "#3C4043"},
    {"linkAvatarBackground", "#F1F3F4", "#3C4043", "#F1F3F4", "#3C4043"},
    {"linkAvatarTint", "#5F6368", "#9AA0A6", "#5F6368", "#9AA0A6"},
    {"callControlDisabled", "#3C404361", "#5F6368", "#3C404361", "#5F6368"},
    {"avatarPlaceholderDark", "#4285F4", "#4285F4", "#4285F4", "#4285F4"},
    {"avatarPlaceholderBackground", "#4285F4", "#4285F4", "#4285F4", "#4285F4"},
    {"avatarIncognitoBackground", "#FFFFFF", "#000000", "#FFFFFF", "#000000"},
    {"avatarIncognitoTint", "#3C4043", "#DADCE0", "#3C4043", "#DADCE0"},
    {"backgroundColorRichText", "#FFFFFF", "#202124", "#FFFFFF", "#202124"},
    {"breakoutRoomsInfoBannerBackground", "#FEF7E0", "#FEF7E0", "#FEF7E0", "#FEF7E0"},
    {"breakoutRoomsInfoBannerText", "#202124", "#202124", "#202124", "#202124"},
    {"breakoutRoomsWarningBannerBackground", "#FCE8E6", "#FCE8E6", "#FCE8E6", "#FCE8E6"},
    {"breakoutRoomsWarningBannerText", "#B31412", "#B31412", "#B31412", "#B31412"},
    {"breakoutRoomsInfoBannerBackgroundWithAutoMove", "#D2E3FC", "#D2E3FC", "#D2E3FC", "#D2E3FC"},
    {"breakoutRoomsInfoBannerTextWithAutoMove", "#3C4043", "#3C4043", "#3C4043", "#3C4043"},
    {"breakoutRoomsCautionBannerBackground", "#FEEFC3", "#FEEFC3", "#FEEFC3", "#FEEFC3"},
    {"breakoutRoomsCautionBannerText", "#3C4043", "#3C4043", "#3C4043", "#3C4043"},
    {"breakoutRoomsWarningBannerBackgroundWithAutoMove", "#D93025", "#D93025", "#D93025", "#D93025"},
    {"breakoutRoomsWarningBannerTextWithAutoMove", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"callAudioMutedIcon", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"callAudioIndicatorBackgroundColor", "#1A73E8", "#1A73E8", "#1A73E8", "#1A73E8"},
    {"callControlOffBackground", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"callControlOnBackground", "#303134", "#303134", "#303134", "#303134"},
    {"callControlDisabledIcon", "#BDC1C6", "#9AA0A6", "#BDC1C6", "#9AA0A6"},
    {"callControlIcon", "#5F6368", "#E8EAED", "#5F6368", "#E8EAED"},
    {"callControlOffIcon", "#5F6368", "#5F6368", "#5F6368", "#5F6368"},
    {"callControlOnIcon", "#E8EAED", "#E8EAED", "#E8EAED", "#E8EAED"},
    {"callControlOffInk", "#2021241F", "#2021241F", "#2021241F", "#2021241F"},
    {"callControlOnInk", "#FFFFFF1F", "#FFFFFF1F", "#FFFFFF1F", "#FFFFFF1F"},
    {"callControlDotViewColor", "#4285F4", "#4285F4", "#4285F4", "#4285F4"},
    {"calleeText", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"callingTimeoutScrim", "#00000080", "#00000080", "#00000080", "#00000080"},
    {"callSettingsIcon", "#1A73E8", "#1A73E8", "#1A73E8", "#1A73E8"},
    {"cameraViewMuteBackgroundColor", "#202124", "#2A2B2E", "#202124", "#2A2B2E"},
    {"chipButtonBackground", "#00000000", "#00000000", "#00000000", "#00000000"},
    {"chipButtonText", "#3C4043", "#FFFFFF", "#3C4043", "#FFFFFF"},
    {"moreNumbersCellInk", "#00000024", "#DADCE040", "#00000024", "#DADCE040"},
    {"endCallButtonBackgroundColor", "#EA4335", "#EA4335", "#EA4335", "#EA4335"},
    {"endCallButtonIcon", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"endCallButtonInk", "#2021241F", "#2021241F", "#2021241F", "#2021241F"},
    {"errorText", "#EA4335", "#EA4335", "#EA4335", "#EA4335"},
    {"filledButtonInk", "#FFFFFF52", "#FFFFFF52", "#FFFFFF52", "#FFFFFF52"},
    {"filledButtonText", "#FFFFFF", "#202124", "#FFFFFF", "#202124"},
    {"fullScreenButtonIcon", "#5F6368", "#5F6368", "#5F6368", "#5F6368"},
    {"fullScreenButtonBackground", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"foregroundColorRichText", "#000000", "#FFFFFF99", "#000000", "#FFFFFF99"},
    {"hairlineButtonInk", "#4285F41A", "#4285F41A", "#4285F41A", "#4285F41A"},
    {"headerIconInk", "#E8EAED1A", "#E8EAED1A", "#E8EAED1A", "#E8EAED1A"},
    {"icon", "#5F6368", "#9AA0A6", "#5F6368", "#9AA0A6"},
    {"inCallCompositionTextBackground", "#F1F3F4", "#303134", "#F1F3F4", "#303134"},
    {"inCallCompositionPlaceholder", "#5F6368", "#80868B", "#5F6368", "#80868B"},
    {"inCallCompositionSendButton", "#4285F4", "#8AB4F8", "#4285F4", "#8AB4F8"},
    {"inCallCompositionSendButtonDisabled", "#5F636861", "#9AA0A6", "#5F636861", "#9AA0A6"},
    {"inCallMessageTextLimitError", "#D93025", "#F28B82", "#D93025", "#F28B82"},
    {"inCallMessageBubbleBackground", "#E8EAED80", "#8B919680", "#E8EAED80", "#8B919680"},
    {"inCallMessageFailureStatus", "#D93025", "#D93025", "#D93025", "#D93025"},
    {"inCallMessagePendingText", "#5F6368", "#9AA0A6", "#5F6368", "#9AA0A6"},
    {"inCallMessagesInfoCellBackground", "#F8F9FA", "#2A2B2E", "#F8F9FA", "#2A2B2E"},
    {"inCallMessageLink", "#1A73E8", "#8AB4F8", "#1A73E8", "#8AB4F8"},
    {"inCallMeetingInfoShareButton", "#1A73E8", "#1A73E8", "#1A73E8", "#1A73E8"},
    {"inCallParticipantBorder", "#669CF5", "#669CF5", "#669CF5", "#669CF5"},
    {"liveCaptionsText", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"liveCaptionsBackground", "#202124D9", "#202124D9", "#202124D9", "#202124D9"},
    {"liveSharingActivityButton", "#0B57D0", "#A8C7FA", "#0B57D0", "#A8C7FA"},
    {"liveSharingActivityButtonText", "#FDFDF5", "#062E6F", "#FDFDF5", "#062E6F"},
    {"liveSharingBannerBackground", "#A8C7FA", "#A8C7FA", "#A8C7FA", "#A8C7FA"},
    {"liveSharingBannerText", "#062E6F", "#062E6F", "#062E6F", "#062E6F"},
    {"instantMeetingActionSheetIconColor", "#5F6368", "#E8EAED", "#5F6368", "#E8EAED"},
    {"mainStageBackground", "#202124", "#202124", "#202124", "#202124"},
    {"mainStageNameLabel", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"meetingInfoButtonBackground", "#F1F3F4", "#F1F3F4", "#F1F3F4", "#F1F3F4"},
    {"meetingInfoButtonText", "#3C4043", "#3C4043", "#3C4043", "#3C4043"},
    {"meetingInfoMorePhoneNumbersButton", "#8AB4F8", "#8AB4F8", "#8AB4F8", "#8AB4F8"},
    {"meetingInfoShareButton", "#1A73E8", "#1A73E8", "#1A73E8", "#1A73E8"},
    {"meetingInfoButtonCopyIcon", "#5F6368", "#5F6368", "#5F6368", "#5F6368"},
    {"meetingListEncryptedIconBackground", "#FFFFFF", "#202124", "#FFFFFF", "#202124"},
    {"meetingListEncryptedIcon", "#1A73E8", "#8AB4F8", "#1A73E8", "#8AB4F8"},
    {"overflowGridText", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"overflowGridBackground", "#2C2C2CBF", "#2C2C2CBF", "#2C2C2CBF", "#2C2C2CBF"},
    {"pageControlPageIndicator", "#D2E3FC", "#8AB4F826", "#D2E3FC", "#8AB4F826"},
    {"pageControlCurrentPageIndicator", "#1A73E8", "#8AB4F8", "#1A73E8", "#8AB4F8"},
    {"pinBackground", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"pinIcon", "#5F6368", "#5F6368", "#5F6368", "#5F6368"},
    {"pipParticipantsCountBackground", "#FFFFFFE6", "#FFFFFFE6", "#FFFFFFE6", "#FFFFFFE6"},
    {"pipParticipantsCountLabel", "#3C4043", "#3C4043", "#3C4043", "#3C4043"},
    {"pipControlsScrim", "#00000066", "#00000066", "#00000066", "#00000066"},
    {"primaryElement", "#1A73E8", "#8AB4F8", "#1A73E8", "#8AB4F8"},
    {"privacySettingsIcon", "#1A73E8", "#1A73E8", "#1A73E8", "#1A73E8"},
    {"ringingSettingsIcon", "#D93025", "#D93025", "#D93025", "#D93025"},
    {"selfieBackground", "#5F6368", "#5F6368", "#5F6368", "#5F6368"},
    {"scrim", "#00000099", "#00000099", "#00000099", "#00000099"},
    {"shadow", "#000000", "#000000", "#000000", "#000000"},
    {"streamingIndicatorText", "#D93025", "#F6AEA9", "#D93025", "#F6AEA9"},
    {"starRatingUnfilled", "#5F6368", "#9AA0A6", "#5F6368", "#9AA0A6"},
    {"starRatingFilled", "#1A73E8", "#8AB4F8", "#1A73E8", "#8AB4F8"},
    {"starRatingSubmitButtonDisabled", "#3C404361", "#5F6368", "#3C404361", "#5F6368"},
    {"participantBackground", "#303134", "#303134", "#303134", "#303134"},
    {"participantLightText", "#E8EAED", "#E8EAED", "#E8EAED", "#E8EAED"},
    {"tabBarInk", "#D930251A", "#F28B821A", "#D930251A", "#F28B821A"},
    {"tabBarTint", "#D93025", "#F6AEA9", "#D93025", "#F6AEA9"},
    {"companionMeetingTabTint", "#8AB4F8", "#8AB4F8", "#8AB4F8", "#8AB4F8"},
    {"textButtonInk", "#4285F41A", "#4285F41A", "#4285F41A", "#4285F41A"},
    {"unselectedTabItem", "#80868B", "#80868B", "#80868B", "#80868B"},
    {"videoCallHeaderIcon", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"videoCallHeaderCheckInIconTint", "#6DD58C", "#6DD58C", "#6DD58C", "#6DD58C"},
    {"videoCallHeaderCheckInButtonBackground", "#C4C7C51F", "#C4C7C51F", "#C4C7C51F", "#C4C7C51F"},
    {"videoCallHeaderNotCheckInIconTint", "#C4C7C5", "#C4C7C5", "#C4C7C5", "#C4C7C5"},
    {"videoTileBackground", "#3C4043", "#3C4043", "#3C4043", "#3C4043"},
    {"calendarAvatarBackground", "#E8F0FE", "#394457", "#E8F0FE", "#394457"},
    {"attachmentIcon", "#4986E7", "#4986E7", "#4986E7", "#4986E7"},
    {"checkboxLabelText", "#3C4043", "#E8EAED", "#3C4043", "#E8EAED"},
    {"disabledButtonBackground", "#F1F3F4", "#F1F3F4", "#F1F3F4", "#F1F3F4"},
    {"tonalButtonBackground", "#E8F0FE", "#8AB4F8", "#E8F0FE", "#8AB4F8"},
    {"tonalButtonText", "#1A73E8", "#202124", "#1A73E8", "#202124"},
    {"tonalButtonDisabledBackground", "#F1F3F4", "#3C4043", "#F1F3F4", "#3C4043"},
    {"recordingIndicatorImage", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"recordingIndicatorBackground", "#C5221F", "#C5221F", "#C5221F", "#C5221F"},
    {"knockingDialogAdmitDenyButton", "#1A73E8", "#8AB4F8", "#1A73E8", "#8AB4F8"},
    {"noticeBackground", "#E6F4EA", "#0D652D", "#E6F4EA", "#0D652D"},
    {"noticeText", "#202124", "#E6F4EA", "#202124", "#E6F4EA"},
    {"noticeAccent", "#34A853", "#34A853", "#34A853", "#34A853"},
    {"suspiciousBannerBackground", "#FBBC04", "#FDD663", "#FBBC04", "#FDD663"},
    {"anonymousBannerBackground", "#E8F0FE", "#8AB4F8", "#E8F0FE", "#8AB4F8"},
    {"allMutedViewBackground", "#E8F0FE", "#8AB4F83D", "#E8F0FE", "#8AB4F83D"},
    {"allMutedViewBorder", "#AECBFA", "#8AB4F8", "#AECBFA", "#8AB4F8"},
    {"allMutedViewText", "#202124", "#D2E3FC", "#202124", "#D2E3FC"},
    {"muteAllButtonBorder", "#0000001F", "#FFFFFF61", "#0000001F", "#FFFFFF61"},
    {"reactionsTrayLabelColor", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"reactionsTrayViewBackgroundColor", "#303034", "#303034", "#303034", "#303034"},
    {"reactionsTrayViewBackgroundColorDark", "#202124", "#202124", "#202124", "#202124"},
    {"selfReactionBubbleBackground", "#1A73E8", "#8AB4F8", "#1A73E8", "#8AB4F8"},
    {"reactionBubbleBackground", "#E8EAED80", "#8B919680", "#E8EAED80", "#8B919680"},
    {"reactionBubbleLabelColor", "#202124", "#E8EAED", "#202124", "#E8EAED"},
    {"reactionsBadgeBackgroundColor", "#202124", "#202124", "#202124", "#202124"},
    {"reactionsVariantIndicatorColor", "#5F6368", "#9AA0A6", "#5F6368", "#9AA0A6"},
    {"reactionsWarningTextColor", "#1A73E8", "#D2E3FC", "#1A73E8", "#D2E3FC"},
    {"reactionsWarningBackgrundColor", "#E8F0FE", "#8AB4F83D", "#E8F0FE", "#8AB4F83D"},
    {"alternativeButtonBorderColor", "#DADCE0", "#5F6368", "#DADCE0", "#5F6368"},
    {"reactionsAlternativePickerBackgroundColor", "#FFFFFF", "#3C4043", "#FFFFFF", "#3C4043"},
    {"signalsActiveTextColor", "#062E6F", "#062E6F", "#062E6F", "#062E6F"},
    {"signalsInactiveBackgroundColor", "#3C4043", "#3C4043", "#3C4043", "#3C4043"},
    {"signalsActiveBackgroundColor", "#A8C7FA", "#A8C7FA", "#A8C7FA", "#A8C7FA"},
    {"transcriptionIndicatorBackgroundColor", "#1A73E8", "#1A73E8", "#1A73E8", "#1A73E8"},
    {"awayBadgeBackgroundColor", "#1F1F1F", "#1F1F1F", "#1F1F1F", "#1F1F1F"},
    {"participantsListAwayBadgeColor", "#000000", "#FFFFFF", "#000000", "#FFFFFF"},
    {"endLonelyTimerBackground", "#E8F0FE", "#8AB4F8", "#E8F0FE", "#8AB4F8"},
    {"endLonelyTimerText", "#1A73E8", "#202124", "#1A73E8", "#202124"},
    {"lonelyDialogButton", "#1A73E8", "#8AB4F8", "#1A73E8", "#8AB4F8"},
    {"companionIconColor", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"companionIconBackgroundColor", "#9AA0A6", "#9AA0A6", "#9AA0A6", "#9AA0A6"},
    {"companionIndicatorBackgroundColor", "#81C995", "#81C995", "#81C995", "#81C995"},
    {"companionIndicatorColor", "#202124", "#202124", "#202124", "#202124"},
    {"cellDefaultRippleInk", "#0000001F", "#0000001F", "#0000001F", "#0000001F"},
    {"sectionHeaderBorder", "#202124", "#5F6368", "#202124", "#5F6368"},
    {"whiteInkColor", "#FFFFFF1F", "#FFFFFF1F", "#FFFFFF1F", "#FFFFFF1F"},
    {"tooltipBackground", "#FFFFFF", "#202124", "#FFFFFF", "#202124"},
    {"tooltipText", "#202124", "#FFFFFF", "#202124", "#FFFFFF"},
    {"disabledActivityText", "#BDC1C6", "#5F6368", "#BDC1C6", "#5F6368"},
    {"greenRoomNamePronounsGradientColor", "#00000099", "#00000099", "#00000099", "#00000099"},
    {"greenRoomNamePronounsUnerlineColor", "#FFFFFF99", "#FFFFFF99", "#FFFFFF99", "#FFFFFF99"},
    {"greenRoomNamePronounsLabelForeground", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"greenRoomDetailsSectionBackground", "#6991D60D", "#6991D60D", "#6991D60D", "#6991D60D"},
    {"greenRoomDetailsSectionContentBackground", "#6991D61C", "#6991D61C", "#6991D61C", "#6991D61C"},
    {"peoplePanelPronounsLabelText", "#3C4043", "#E8EAED", "#3C4043", "#E8EAED"},
    {"passiveViewerNoticeBackground", "#7CACF80D", "#D1FFFF0D", "#7CACF80D", "#D1FFFF0D"},
    {"passiveViewerNoticeForeground", "#001D35", "#C4C7C5", "#001D35", "#C4C7C5"},
    {"passiveViewerIconBackground", "#303030", "#303030", "#303030", "#303030"},
    {"passiveViewerIcon", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"passiveViewerBannerBackground", "#3C4043", "#3C4043", "#3C4043", "#3C4043"},
    {"loadingText", "#3C4043", "#E8EAED", "#3C4043", "#E8EAED"},
    {"companionRaiseHandButtonTint", "#D2E3FC", "#D2E3FC", "#D2E3FC", "#D2E3FC"},
    {"companionRaiseHandButtonBackground", "#313946", "#313946", "#313946", "#313946"},
    {"companionLowerHandButtonTint", "#202124", "#202124", "#202124", "#202124"},
    {"companionLowerHandButtonBackground", "#8AB4F8", "#8AB4F8", "#8AB4F8", "#8AB4F8"},
    {"companionSendMessageButtonForeground", "#9AA0A6", "#9AA0A6", "#9AA0A6", "#9AA0A6"},
    {"companionSendMessageButtonBackground", "#2A2B2E", "#2A2B2E", "#2A2B2E", "#2A2B2E"},
    {"companionCaptionsOnButtonTint", "#202124", "#202124", "#202124", "#202124"},
    {"companionCaptionsOnButtonBackground", "#8AB4F8", "#8AB4F8", "#8AB4F8", "#8AB4F8"},
    {"companionTabViewBackground", "#2A2B2E", "#2A2B2E", "#2A2B2E", "#2A2B2E"},
    {"companionNotificationBackground", "#303134", "#303134", "#303134", "#303134"},
    {"companionNotificationAdditionalCountBackground", "#202124", "#202124", "#202124", "#202124"},
    {"companionPollNotificationIconForeround", "#81C995", "#81C995", "#81C995", "#81C995"},
    {"companionPollNotificationIconBackground", "#81C99533", "#81C99533", "#81C99533", "#81C99533"},
    {"companionQuestionNotificationIconForeround", "#FDD663", "#FDD663", "#FDD663", "#FDD663"},
    {"companionQuestionNotificationIconBackground", "#FDD66333", "#FDD66333", "#FDD66333", "#FDD66333"},
    {"companionPresentationNameLabel", "#E8EAED", "#E8EAED", "#E8EAED", "#E8EAED"},
    {"companionPresentationBackground", "#303134", "#303134", "#303134", "#303134"},
    {"companionFullScreenExitButtonForeground", "#E8EAED", "#E8EAED", "#E8EAED", "#E8EAED"},
    {"companionFullScreenExitButtonBackground", "#3C4043", "#3C4043", "#3C4043", "#3C4043"},
    {"companionPipNotificationBackground", "#4A5C79", "#4A5C79", "#4A5C79", "#4A5C79"},
    {"companionPipNotificationDotBackground", "#8AB4F8", "#8AB4F8", "#8AB4F8", "#8AB4F8"},
    {"companionAvatarRing", "#669DF6", "#669DF6", "#669DF6", "#669DF6"},
    {"companionVolumeRing", "#FFFFFF26", "#FFFFFF26", "#FFFFFF26", "#FFFFFF26"},
    {"companionAvatarNameLabelForeground", "#E8EAED", "#E8EAED", "#E8EAED", "#E8EAED"},
    {"companionAvatarPronounsLabelForeground", "#9AA0A6", "#9AA0A6", "#9AA0A6", "#9AA0A6"},
    {"companionActiveSpeakerPillBackground", "#8AB4F8", "#8AB4F8", "#8AB4F8", "#8AB4F8"},
    {"companionCallControlButtonBackground", "#3C4043", "#3C4043", "#3C4043", "#3C4043"},
    {"managePronounsSheetCancelButton", "#4285F4", "#4285F4", "#4285F4", "#4285F4"},
    {"managePronounsSheetGotItButton", "#4285F4", "#4285F4", "#4285F4", "#4285F4"},
    {"managePronounsSheetDoneButton", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"managePronounsSheetDoneButtonBackground", "#4285F4", "#4285F4", "#4285F4", "#4285F4"},
    {"managePronounsSheetItemsText", "#3C4043", "#9AA0A6", "#3C4043", "#9AA0A6"},
    {"managePronounsSheetHeadingsText", "#202124", "#DADCE0", "#202124", "#DADCE0"},
    {"audioVideoMutedButtonForeground", "#E8EAED", "#E8EAED", "#E8EAED", "#E8EAED"},
    {"audioVideoMutedButtonBackground", "#303134", "#303134", "#303134", "#303134"},
    {"onTheGoBackground", "#202124", "#202124", "#202124", "#202124"},
    {"onTheGoForeground", "#F8F9FA", "#F8F9FA", "#F8F9FA", "#F8F9FA"},
    {"onTheGoDefaultButtonBackground", "#3C4043", "#3C4043", "#3C4043", "#3C4043"},
    {"onTheGoDefaultButtonForeground", "#F8F9FA", "#F8F9FA", "#F8F9FA", "#F8F9FA"},
    {"onTheGoDisabledButtonForeground", "#9AA0A6", "#9AA0A6", "#9AA0A6", "#9AA0A6"},
    {"onTheGoExitBackground", "#FDE293", "#FDE293", "#FDE293", "#FDE293"},
    {"onTheGoExitForeground", "#B06000", "#B06000", "#B06000", "#B06000"},
    {"onTheGoEndBackground", "#EA4335", "#EA4335", "#EA4335", "#EA4335"},
    {"onTheGoEndForeground", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"onTheGoMuteBackground", "#AECBFA", "#AECBFA", "#AECBFA", "#AECBFA"},
    {"onTheGoMuteForeground", "#174EA6", "#174EA6", "#174EA6", "#174EA6"},
    {"onTheGoUnmuteBackground", "#F6AEA9", "#F6AEA9", "#F6AEA9", "#F6AEA9"},
    {"onTheGoUnmuteForeground", "#A50E0E", "#A50E0E", "#A50E0E", "#A50E0E"},
    {"onTheGoLowerBackground", "#AECBFA", "#AECBFA", "#AECBFA", "#AECBFA"},
    {"onTheGoLowerForeground", "#174EA6", "#174EA6", "#174EA6", "#174EA6"},
    {"onTheGoIndicatorBackground", "#B31412", "#B31412", "#B31412", "#B31412"},
    {"onTheGoIndicatorForeground", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"},
    {"onTheGoUnmutedAvatarOutline", "#AECBFA", "#AECBFA", "#AECBFA", "#AECBFA"},
    {"onTheGoMutedAvatarOutline", "#DADCE0", "#DADCE0", "#DADCE0", "#DADCE0"},
    {"onTheGoPronounsBackground", "#AECBFA", "#AECBFA", "#AECBFA", "#AECBFA"},
    {"onTheGoPronounsForeground", "#174EA6", "#174EA6", "#174EA6", "#174EA6"},
    {"onTheGoTranscriptionBackground", "#AECBFA", "#AECBFA", "#AECBFA", "#AECBFA"},
    {"onTheGoTranscriptionForeground", "#174EA6", "#174EA6", "#174EA6", "#174EA6"},
    {"onTheGoPassiveViewerBackground", "#AECBFA", "#AECBFA", "#AECBFA", "#AECBFA"},
    {"onTheGoPassiveViewerForeground", "#174EA6", "#174EA6", "#174EA6", "#174EA6"},
    {"onTheGoDialogBackground", "#EEF3FA", "#323437", "#EDF2FA", "#34363A"},
    {"onTheGoDialogTitle", "#1F1F1F", "#E3E3E3", "#000000", "#FFFFFF"},
    {"onTheGoDialogDescription", "#444746", "#C4C7C5", "#444746", "#C4C7C5"},
    {"onTheGoDialogScrim", "#EEF3FA99", "#32343799", "#EDF2FA99", "#34363A99"},
    {"onTheGoDialogAcceptButtonBackground", "#0B57D0", "#A8C7FA", "#0842A0", "#D3E3FD"},
    {"onTheGoDialogAcceptButtonForeground", "#FFFFFF", "#062E6F", "#FFFFFF", "#062E6F"},
    {"onTheGoDialogDeclineButtonBackground", "#EEF3FA", "#323437", "#EDF2FA", "#34363A"},
    {"onTheGoDialogDeclineButtonForeground", "#0B57D0", "#A8C7FA", "#0842A0", "#D3E3FD"},
    {"onTheGoViewerBannerBackground", "#5F6368", "#5F6368", "#5F6368", "#5F6368"},
    {"onTheGoViewerBannerForeground", "#E8EAED", "#E8EAED", "#E8EAED", "#E8EAED"},
    {"participantCountLabelForeground", "#E8EAED", "#E8EAED", "#E8EAED", "#E8EAED"},
    {"participantCountLabelBackground", "#3C4043", "#3C4043", "#3C4043", "#3C4043"},
    {"participantCellBarBackground", "#BDC1C6", "#BDC1C6", "#BDC1C6", "#BDC1C6"},
    {"participantCellCompanionIconTint", "#5F6368", "#5F6368", "#5F6368", "#5F6368"},
    {"reactionsViewBackground", "#3C4043", "#3C4043", "#3C4043", "#3C4043"},
    {"roomNameLabel", "#E8EAED", "#E8EAED", "#E8EAED", "#E8EAED"},
    {"unrecognizedStreamingBadgeBackground", "#303030", "#303030", "#303030", "#303030"},
    {"excludeOtherViewersNoticeText", "#1F1F1F", "#1F1F1F", "#1F1F1F", "#1F1F1F"},
};

TraitCollection traits(UserInterfaceStyle style, UserInterfaceLevel level = UserInterfaceLevel::Base,
                       AccessibilityContrast contrast = AccessibilityContrast::Normal) {
  TraitCollection t;
  t.userInterfaceStyle = style;
  t.userInterfaceLevel = level;
  t.accessibilityContrast = contrast;
  return t;
}

class ColorSchemeRoleTableTest : public ::testing::Test {
 protected:
  std::string resolve(const ColorSchemeRole& role, const TraitCollection& t) const {
    auto color = (scheme.*role.getter)();
    EXPECT_TRUE(color) << role.name;
    return color ? color->resolved(t).hexString() : "";
  }
  ColorSchemeImpl scheme{std::make_shared<QEMBrandColorScheme>()};
};

TEST_F(ColorSchemeRoleTableTest, ListsEveryRoleOnceInDeclarationOrder) {
  const auto& roles = ColorSchemeRoles();
  ASSERT_EQ(roles.size(), std::size(kExpectedRoles));
  std::set<std::string_view> names;
  int stored = 0;
  for (size_t i = 0; i < roles.size(); ++i) {
    EXPECT_EQ(roles[i].name, kExpectedRoles[i].name) << "at " << i;
    names.insert(roles[i].name);
    stored += roles[i].stored ? 1 : 0;
  }
  EXPECT_EQ(names.size(), 299u);
  EXPECT_EQ(stored, 267);
}

TEST_F(ColorSchemeRoleTableTest, EveryRoleResolvesToItsValueInEveryAppearance) {
  const auto& roles = ColorSchemeRoles();
  ASSERT_EQ(roles.size(), std::size(kExpectedRoles));
  const auto light = UserInterfaceStyle::Light, dark = UserInterfaceStyle::Dark,
             unspecified = UserInterfaceStyle::Unspecified;
  const auto base = UserInterfaceLevel::Base, elevated = UserInterfaceLevel::Elevated;
  const auto high = AccessibilityContrast::High, normal = AccessibilityContrast::Normal;
  for (size_t i = 0; i < roles.size(); ++i) {
    const auto& role = roles[i];
    const auto& e = kExpectedRoles[i];
    SCOPED_TRACE(std::string(role.name));
    EXPECT_EQ(resolve(role, traits(light)), e.light);
    EXPECT_EQ(resolve(role, traits(dark)), e.dark);
    EXPECT_EQ(resolve(role, traits(light, base, high)), e.lightHighContrast);
    EXPECT_EQ(resolve(role, traits(dark, base, high)), e.darkHighContrast);
    // The unspecified style reads as light, and no role follows the level.
    EXPECT_EQ(resolve(role, traits(unspecified)), e.light);
    EXPECT_EQ(resolve(role, TraitCollection{}), e.light);
    EXPECT_EQ(resolve(role, traits(dark, elevated, normal)), e.dark);
    EXPECT_EQ(resolve(role, traits(dark, elevated, high)), e.darkHighContrast);
    EXPECT_EQ(resolve(role, traits(light, elevated, high)), e.lightHighContrast);
  }
}

TEST_F(ColorSchemeRoleTableTest, OnlyTheOnTheGoDialogRolesFollowContrast) {
  std::set<std::string_view> changing;
  for (const auto& role : ColorSchemeRoles()) {
    for (auto style : {UserInterfaceStyle::Light, UserInterfaceStyle::Dark}) {
      if (resolve(role, traits(style)) !=
          resolve(role, traits(style, UserInterfaceLevel::Base, AccessibilityContrast::High))) {
        changing.insert(role.name);
      }
    }
  }
  EXPECT_EQ(changing,
            (std::set<std::string_view>{"onTheGoDialogBackground", "onTheGoDialogTitle", "onTheGoDialogScrim",
                                        "onTheGoDialogAcceptButtonBackground", "onTheGoDialogDeclineButtonBackground",
                                        "onTheGoDialogDeclineButtonForeground"}));
}

TEST_F(ColorSchemeRoleTableTest, ComponentsGivenAsFractionsAreKeptExactly) {
  auto c = scheme.raisedHandButtonBackground()->resolved(TraitCollection{});
  EXPECT_DOUBLE_EQ(c.redComponent(), 0.992);
  EXPECT_DOUBLE_EQ(c.greenComponent(), 0.992);
  EXPECT_DOUBLE_EQ(c.blueComponent(), 0.996);
  // A composite of a translucent colour over an opaque one is opaque.
  EXPECT_DOUBLE_EQ(scheme.participantBackground()->alphaComponent(), 1.0);
  EXPECT_FALSE(scheme.participantBackground()->isDynamic());
}

}  // namespace
