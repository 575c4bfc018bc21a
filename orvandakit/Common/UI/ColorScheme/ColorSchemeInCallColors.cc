#include "orvandakit/Common/UI/ColorScheme/ColorSchemeStoredColors.h"
#include "uikit/branding/BrandDynamicColors.h"
#include "uikit/branding/BrandPaletteColors.h"

// Initial values of the stored roles of the in-call screens and the roles shared by many screens.

namespace color_scheme::stored {

using platform::ui::Color;

Color raisedHandButtonBackground() { return Color(0.992, 0.992, 0.996); }
Color actionTrayBackground() { return hex(0x202124); }
Color actionTrayButton() { return hex(0xE8EAED); }
Color audioSwitchBackground() { return hex(0x000000).withAlphaComponent(0.7); }
Color audioSwitchText() { return hex(0xFFFFFF); }
Color cseInCallIndicatorBackgroundColor() { return hex(0x1A73E8); }
Color cseInCallIndicatorIconColor() { return hex(0xFFFFFF); }
Color cseNoticeBackgroundColor() { return pair(hex(0x174EA6), hex(0xE8F0FE)); }
Color cseNoticeTextColor() { return pair(hex(0xFFFFFF), hex(0x000000)); }
Color cseNoticeIconColor() { return pair(hex(0x8AB4F8), hex(0x1A73E8)); }
Color effectsButtonActiveForegroundColor() { return hex(0x4285F4); }
Color effectsButtonActiveBackgroundColor() { return hex(0xFFFFFF); }
Color effectsButtonInactiveForegroundColor() { return hex(0xFFFFFF); }
Color effectsButtonInactiveBackgroundColor() { return hex(0x000000).withAlphaComponent(0.3); }
Color effectsCellSelectedBorderColor() { return pair(hex(0x8AB4F8), hex(0x1A73E8)); }
Color effectsCellTintColor() { return pair(hex(0x9AA0A6), hex(0x5F6368)); }
Color effectsCellBackgroundColor() { return pair(Color::clear(), Color::clear()); }
Color effectsCategoryLabelColor() { return pair(hex(0xBDC1C6), hex(0x3C4043)); }
Color effectsCategorySelectedLabelColor() { return pair(hex(0xFFFFFF), hex(0x1967D2)); }
Color effectsCategorySelectedBackgroundColor() { return pair(hex(0x3C4043), hex(0xE8F0FE)); }
Color effectsActionCueBackgroundColor() { return hex(0xFFFFFF).withAlphaComponent(0.6); }
Color effectsActionCueLabelColor() { return hex(0x000000); }
Color inCallEffectsCellSelectedBorderColor() { return hex(0x8AB4F8); }
Color inCallEffectsCellPlainBorderColor() { return hex(0xFFFFFF); }
Color inCallEffectsCellTintColor() { return hex(0xFFFFFF); }
Color inCallEffectsCellBackgroundColor() { return over(hex(0xE8EAED), 0.08, hex(0x202124)); }
Color inCallEffectsCategoryLabelColor() { return hex(0xBDC1C6); }
Color inCallEffectsCategorySelectedLabelColor() { return hex(0xFFFFFF); }
Color inCallEffectsCategorySelectedBackgroundColor() { return hex(0x3C4043); }
Color effectsTrayViewBackgroundColor() { return hex(0x303034).withAlphaComponent(0.8); }
Color inCallEffectsActionCueBackgroundColor() { return hex(0xFFFFFF).withAlphaComponent(0.6); }
Color inCallEffectsActionCueLabelColor() { return hex(0x000000); }
Color effectsLoadingColor() { return pair(hex(0xBDC1C6), hex(0x3C4043)); }
Color inCallEffectsLoadingColor() { return hex(0xBDC1C6); }
Color badgesBackgroundColor() { return Color(0.733, 0.133, 0.122).withAlphaComponent(0.83); }
Color disabledButtonContent() { return hex(0x9AA0A6); }
Color abuseTypeErrorText() { return pair(hex(0xF28B82), hex(0xD93025)); }
Color actionTrayHighlight() { return hex(0x3C4043); }
Color attachmentIconBackground() { return pair(hex(0x3C4043), hex(0xF1F3F4)); }
Color linkAvatarBackground() { return pair(hex(0x3C4043), hex(0xF1F3F4)); }
Color linkAvatarTint() { return pair(hex(0x9AA0A6), hex(0x5F6368)); }
Color callControlDisabled() { return pair(hex(0x5F6368), hex(0x3C4043).withAlphaComponent(0.38)); }
Color avatarPlaceholderDark() { return hex(0x4285F4); }
Color avatarPlaceholderBackground() { return hex(0x4285F4); }
Color avatarIncognitoBackground() { return pair(hex(0x000000), hex(0xFFFFFF)); }
Color avatarIncognitoTint() { return pair(hex(0xDADCE0), hex(0x3C4043)); }
Color backgroundColorRichText() { return pair(hex(0x202124), hex(0xFFFFFF)); }
Color breakoutRoomsInfoBannerBackground() { return hex(0xFEF7E0); }
Color breakoutRoomsInfoBannerText() { return hex(0x202124); }
Color breakoutRoomsWarningBannerBackground() { return hex(0xFCE8E6); }
Color breakoutRoomsWarningBannerText() { return hex(0xB31412); }
Color breakoutRoomsInfoBannerBackgroundWithAutoMove() { return hex(0xD2E3FC); }
Color breakoutRoomsInfoBannerTextWithAutoMove() { return hex(0x3C4043); }
Color breakoutRoomsCautionBannerBackground() { return hex(0xFEEFC3); }
Color breakoutRoomsCautionBannerText() { return hex(0x3C4043); }
Color breakoutRoomsWarningBannerBackgroundWithAutoMove() { return hex(0xD93025); }
Color breakoutRoomsWarningBannerTextWithAutoMove() { return hex(0xFFFFFF); }
Color callAudioMutedIcon() { return hex(0xFFFFFF); }
Color callAudioIndicatorBackgroundColor() { return hex(0x1A73E8); }
Color callControlOffBackground() { return hex(0xFFFFFF); }
Color callControlOnBackground() { return over(hex(0xE8EAED), 0.08, hex(0x202124)); }
Color callControlDisabledIcon() { return pair(hex(0x9AA0A6), hex(0xBDC1C6)); }
Color callControlIcon() { return pair(hex(0xE8EAED), hex(0x5F6368)); }
Color callControlOffIcon() { return hex(0x5F6368); }
Color callControlOnIcon() { return hex(0xE8EAED); }
Color callControlOffInk() { return hex(0x202124).withAlphaComponent(0.12); }
Color callControlOnInk() { return hex(0xFFFFFF).withAlphaComponent(0.12); }
Color callControlDotViewColor() { return hex(0x4285F4); }
Color calleeText() { return hex(0xFFFFFF); }
Color callingTimeoutScrim() { return hex(0x000000).withAlphaComponent(0.5); }
Color callSettingsIcon() { return hex(0x1A73E8); }
Color cameraViewMuteBackgroundColor() { return pair(Color(0.165, 0.169, 0.18), hex(0x202124)); }
Color chipButtonBackground() { return Color::clear(); }
Color chipButtonText() { return pair(hex(0xFFFFFF), hex(0x3C4043)); }
Color moreNumbersCellInk() {
  return pair(hex(0xDADCE0).withAlphaComponent(0.25), hex(0x000000).withAlphaComponent(0.14));
}
Color endCallButtonBackgroundColor() { return hex(0xEA4335); }
Color endCallButtonIcon() { return hex(0xFFFFFF); }
Color endCallButtonInk() { return hex(0x202124).withAlphaComponent(0.12); }
Color errorText() { return hex(0xEA4335); }
Color filledButtonInk() { return hex(0xFFFFFF).withAlphaComponent(0.32); }
Color filledButtonText() { return pair(hex(0x202124), hex(0xFFFFFF)); }
Color fullScreenButtonIcon() { return hex(0x5F6368); }
Color fullScreenButtonBackground() { return hex(0xFFFFFF); }
Color foregroundColorRichText() { return pair(lightTextColor(), darkTextColor()); }
Color hairlineButtonInk() { return hex(0x4285F4).withAlphaComponent(0.1); }
Color headerIconInk() { return hex(0xE8EAED).withAlphaComponent(0.1); }
Color inCallCompositionTextBackground() { return pair(over(hex(0xE8EAED), 0.08, hex(0x202124)), hex(0xF1F3F4)); }
Color inCallCompositionPlaceholder() { return pair(hex(0x80868B), hex(0x5F6368)); }
Color inCallCompositionSendButton() { return pair(hex(0x8AB4F8), hex(0x4285F4)); }
Color inCallCompositionSendButtonDisabled() { return pair(hex(0x9AA0A6), hex(0x5F6368).withAlphaComponent(0.38)); }
Color inCallMessageTextLimitError() { return pair(hex(0xF28B82), hex(0xD93025)); }
// A pair made translucent afterwards: each side resolves at alpha 0.5.
Color inCallMessageBubbleBackground() {
  return pair(over(hex(0xE8EAED), 0.11, hex(0x80868B)), hex(0xE8EAED)).withAlphaComponent(0.5);
}
Color inCallMessageFailureStatus() { return hex(0xD93025); }
Color inCallMessagePendingText() { return pair(hex(0x9AA0A6), hex(0x5F6368)); }
Color inCallMessagesInfoCellBackground() { return pair(over(hex(0xE8EAED), 0.05, hex(0x202124)), hex(0xF8F9FA)); }
Color inCallMessageLink() { return pair(hex(0x8AB4F8), hex(0x1A73E8)); }
Color inCallMeetingInfoShareButton() { return hex(0x1A73E8); }
Color inCallParticipantBorder() { return Color(0.4, 0.61, 0.96); }
Color liveCaptionsText() { return hex(0xFFFFFF); }
Color liveCaptionsBackground() { return Color(0.125, 0.129, 0.141).withAlphaComponent(0.85); }
Color liveSharingActivityButton() { return pair(Color(0.659, 0.78, 0.98), Color(0.043, 0.34, 0.817)); }
Color liveSharingActivityButtonText() { return pair(Color(0.024, 0.18, 0.435), Color(0.992, 0.992, 0.961)); }
Color liveSharingBannerBackground() { return Color(0.659, 0.78, 0.98); }
Color liveSharingBannerText() { return Color(0.024, 0.18, 0.435); }
Color instantMeetingActionSheetIconColor() { return pair(hex(0xE8EAED), hex(0x5F6368)); }
Color mainStageBackground() { return hex(0x202124); }
Color mainStageNameLabel() { return hex(0xFFFFFF); }
Color meetingInfoButtonBackground() { return hex(0xF1F3F4); }
Color meetingInfoButtonText() { return hex(0x3C4043); }
Color meetingInfoMorePhoneNumbersButton() { return hex(0x8AB4F8); }
Color meetingInfoShareButton() { return hex(0x1A73E8); }
Color meetingInfoButtonCopyIcon() { return hex(0x5F6368); }
Color overflowGridText() { return hex(0xFFFFFF); }
Color overflowGridBackground() { return hex(0x2C2C2C).withAlphaComponent(0.75); }
Color pinBackground() { return hex(0xFFFFFF); }
Color pipParticipantsCountBackground() { return hex(0xFFFFFF).withAlphaComponent(0.9); }
Color pipParticipantsCountLabel() { return hex(0x3C4043); }
Color pipControlsScrim() { return hex(0x000000).withAlphaComponent(0.4); }
Color privacySettingsIcon() { return hex(0x1A73E8); }
Color ringingSettingsIcon() { return hex(0xD93025); }
Color selfieBackground() { return hex(0x5F6368); }
Color scrim() { return hex(0x000000).withAlphaComponent(0.6); }
Color shadow() { return hex(0x000000); }
Color starRatingSubmitButtonDisabled() { return pair(hex(0x5F6368), hex(0x3C4043).withAlphaComponent(0.38)); }
Color participantBackground() { return over(hex(0xE8EAED), 0.08, hex(0x202124)); }
Color participantLightText() { return hex(0xE8EAED); }
Color tabBarInk() { return pair(hex(0xF28B82).withAlphaComponent(0.1), hex(0xD93025).withAlphaComponent(0.1)); }
Color textButtonInk() { return hex(0x4285F4).withAlphaComponent(0.1); }
Color unselectedTabItem() { return hex(0x80868B); }
Color videoCallHeaderIcon() { return hex(0xFFFFFF); }
Color videoCallHeaderCheckInIconTint() { return hex(0x6DD58C); }
Color videoCallHeaderCheckInButtonBackground() { return hex(0xC4C7C5).withAlphaComponent(0.12); }
Color videoCallHeaderNotCheckInIconTint() { return hex(0xC4C7C5); }
Color videoTileBackground() { return hex(0x3C4043); }
Color calendarAvatarBackground() { return pair(hex(0x394457), hex(0xE8F0FE)); }
Color attachmentIcon() { return hex(0x4986E7); }
Color checkboxLabelText() { return pair(hex(0xE8EAED), hex(0x3C4043)); }
Color disabledButtonBackground() { return hex(0xF1F3F4); }
Color tonalButtonBackground() { return pair(hex(0x8AB4F8), hex(0xE8F0FE)); }
Color tonalButtonText() { return pair(hex(0x202124), hex(0x1A73E8)); }
Color tonalButtonDisabledBackground() { return pair(hex(0x3C4043), hex(0xF1F3F4)); }
Color recordingIndicatorImage() { return hex(0xFFFFFF); }
Color recordingIndicatorBackground() { return hex(0xC5221F); }
Color knockingDialogAdmitDenyButton() { return pair(hex(0x8AB4F8), hex(0x1A73E8)); }
Color noticeBackground() { return pair(hex(0x0D652D), hex(0xE6F4EA)); }
Color noticeText() { return pair(hex(0xE6F4EA), hex(0x202124)); }
Color noticeAccent() { return hex(0x34A853); }
Color suspiciousBannerBackground() { return pair(hex(0xFDD663), hex(0xFBBC04)); }
Color anonymousBannerBackground() { return pair(hex(0x8AB4F8), hex(0xE8F0FE)); }
Color allMutedViewBackground() { return pair(hex(0x8AB4F8).withAlphaComponent(0.24), hex(0xE8F0FE)); }
Color allMutedViewBorder() { return pair(hex(0x8AB4F8), hex(0xAECBFA)); }
Color allMutedViewText() { return pair(hex(0xD2E3FC), hex(0x202124)); }
Color muteAllButtonBorder() {
  return pair(hex(0xFFFFFF).withAlphaComponent(0.38), hex(0x000000).withAlphaComponent(0.12));
}
Color reactionsTrayLabelColor() { return hex(0xFFFFFF); }
Color reactionsTrayViewBackgroundColor() { return hex(0x303034); }
Color reactionsTrayViewBackgroundColorDark() { return hex(0x202124); }
Color reactionsBadgeBackgroundColor() { return hex(0x202124); }
Color reactionsWarningTextColor() { return pair(hex(0xD2E3FC), hex(0x1A73E8)); }
Color reactionsWarningBackgrundColor() {
  return pair(BrandPaletteColor8AB4F8().withAlphaComponent(0.24), BrandPaletteColorE8F0FE());
}
Color alternativeButtonBorderColor() { return pair(BrandPaletteColor5F6368(), BrandPaletteColorDADCE0()); }
Color reactionsAlternativePickerBackgroundColor() { return pair(BrandPaletteColor3C4043(), hex(0xFFFFFF)); }
Color transcriptionIndicatorBackgroundColor() { return BrandPaletteColor1A73E8(); }
Color participantsListAwayBadgeColor() { return pair(hex(0xFFFFFF), hex(0x000000)); }
Color endLonelyTimerBackground() { return pair(BrandPaletteColor8AB4F8(), BrandPaletteColorE8F0FE()); }
Color endLonelyTimerText() { return pair(BrandPaletteColor202124(), BrandPaletteColor1A73E8()); }
Color lonelyDialogButton() { return pair(BrandPaletteColor8AB4F8(), BrandPaletteColor1A73E8()); }
Color cellDefaultRippleInk() { return hex(0x000000).withAlphaComponent(0.12); }
Color sectionHeaderBorder() { return pair(BrandPaletteColor5F6368(), BrandPaletteColor202124()); }
Color whiteInkColor() { return pair(hex(0xFFFFFF).withAlphaComponent(0.12), hex(0xFFFFFF).withAlphaComponent(0.12)); }
Color tooltipBackground() { return pair(BrandPaletteColor202124(), hex(0xFFFFFF)); }
Color tooltipText() { return pair(hex(0xFFFFFF), BrandPaletteColor202124()); }
Color disabledActivityText() { return pair(BrandPaletteColor5F6368(), BrandPaletteColorBDC1C6()); }
Color greenRoomNamePronounsGradientColor() { return BrandPaletteColor000000().withAlphaComponent(0.6); }
Color greenRoomNamePronounsUnerlineColor() {
  return pair(hex(0xFFFFFF).withAlphaComponent(0.6), hex(0xFFFFFF).withAlphaComponent(0.6));
}
Color greenRoomNamePronounsLabelForeground() { return hex(0xFFFFFF); }
Color greenRoomDetailsSectionBackground() { return hex(0x6991D6).withAlphaComponent(0.05); }
Color greenRoomDetailsSectionContentBackground() { return hex(0x6991D6).withAlphaComponent(0.11); }
Color peoplePanelPronounsLabelText() { return pair(BrandPaletteColorE8EAED(), BrandPaletteColor3C4043()); }
Color passiveViewerNoticeBackground() {
  return pair(hex(0xD1FFFF).withAlphaComponent(0.05), hex(0x7CACF8).withAlphaComponent(0.05));
}
Color passiveViewerNoticeForeground() { return pair(hex(0xC4C7C5), hex(0x001D35)); }
Color passiveViewerIconBackground() { return hex(0x303030); }
Color passiveViewerIcon() { return hex(0xFFFFFF); }
Color passiveViewerBannerBackground() { return BrandPaletteColor3C4043(); }
Color loadingText() { return pair(BrandPaletteColorE8EAED(), BrandPaletteColor3C4043()); }
Color managePronounsSheetCancelButton() { return BrandPaletteColor4285F4(); }
Color managePronounsSheetGotItButton() { return BrandPaletteColor4285F4(); }
Color managePronounsSheetDoneButton() { return hex(0xFFFFFF); }
Color managePronounsSheetDoneButtonBackground() { return BrandPaletteColor4285F4(); }
Color managePronounsSheetItemsText() { return pair(BrandPaletteColor9AA0A6(), BrandPaletteColor3C4043()); }
Color managePronounsSheetHeadingsText() { return pair(BrandPaletteColorDADCE0(), BrandPaletteColor202124()); }
Color audioVideoMutedButtonForeground() { return BrandPaletteColorE8EAED(); }
Color audioVideoMutedButtonBackground() { return hex(0x303134); }
Color participantCountLabelForeground() { return BrandPaletteColorE8EAED(); }
Color participantCountLabelBackground() { return BrandPaletteColor3C4043(); }
Color participantCellBarBackground() { return BrandPaletteColorBDC1C6(); }
Color participantCellCompanionIconTint() { return BrandPaletteColor5F6368(); }
Color reactionsViewBackground() { return BrandPaletteColor3C4043(); }
Color roomNameLabel() { return BrandPaletteColorE8EAED(); }
Color unrecognizedStreamingBadgeBackground() { return hex(0x303030); }
Color excludeOtherViewersNoticeText() { return hex(0x1F1F1F); }

}  // namespace color_scheme::stored
