#pragma once

// The call-quality feedback: the survey's tabs with their check boxes in
// response order, and the labels of the star buttons.

#include <optional>
#include <string>
#include <vector>

namespace orvandakit::strings {

// What a check box of the survey reports; the values are those the feedback
// sends.
enum class CallSentimentResponseType : int {
  audioSoundChoppy = 0,
  audioEcho = 1,
  audioSoundDelayed = 2,
  audioMicrophoneNotWork = 3,
  audioVolumeLow = 4,
  audioOther = 5,
  presentationNotSee = 6,
  presentationBlurry = 7,
  presentationCannotPresent = 8,
  presentationSlowUpdate = 9,
  presentationOther = 10,
  videoChoppyOrFrozen = 11,
  videoBlurry = 12,
  videoNoVideoFromOthers = 13,
  videoCameraNotWork = 14,
  videoAndAudioNotInSync = 15,
  videoOther = 16,
};

enum class SurveyTab { audio, presentation, video };

struct SurveyItemText {
  CallSentimentResponseType response;
  std::string title;
};

std::string surveyTabTitle(SurveyTab tab);
// The check boxes of |tab|, ordered by their response values.
std::vector<SurveyItemText> surveyItems(SurveyTab tab);

// The accessibility label of the button of |stars| (1 to 5), in its selected
// form when |selected|; nothing for any other number.
std::optional<std::string> starButtonA11yLabel(int stars, bool selected);

}  // namespace orvandakit::strings
