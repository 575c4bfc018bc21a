#include "orvandakit/Resources/Strings/Choices/SurveyOrder.h"

#include "orvandakit/Resources/Strings/Strings.h"

namespace orvandakit::strings {

std::string surveyTabTitle(SurveyTab tab) {
  namespace Survey = Strings::Calling::Rating::Survey;
  switch (tab) {
    case SurveyTab::audio:
      return Survey::Audio::title();
    case SurveyTab::presentation:
      return Survey::Present::title();
    case SurveyTab::video:
      break;
  }
  return Survey::Video::title();
}

std::vector<SurveyItemText> surveyItems(SurveyTab tab) {
  namespace Survey = Strings::Calling::Rating::Survey;
  using R = CallSentimentResponseType;
  switch (tab) {
    case SurveyTab::audio:
      return {{R::audioSoundChoppy, Survey::Audio::breakingUp()},
              {R::audioEcho, Survey::Audio::echo()},
              {R::audioSoundDelayed, Survey::Audio::delayed()},
              {R::audioMicrophoneNotWork, Survey::Audio::couldNotSend()},
              {R::audioVolumeLow, Survey::Audio::couldNotHear()},
              {R::audioOther, Survey::Audio::other()}};
    case SurveyTab::presentation:
      // Blurry comes before "couldn't present" here although the table holds
      // them the other way round: the order is that of the responses.
      return {{R::presentationNotSee, Survey::Present::couldNotSee()},
              {R::presentationBlurry, Survey::Present::blurry()},
              {R::presentationCannotPresent, Survey::Present::couldNotPresent()},
              {R::presentationSlowUpdate, Survey::Present::slow()},
              {R::presentationOther, Survey::Present::other()}};
    case SurveyTab::video:
      break;
  }
  return {{R::videoChoppyOrFrozen, Survey::Video::breakingUp()},
          {R::videoBlurry, Survey::Video::blurry()},
          {R::videoNoVideoFromOthers, Survey::Video::theirVideoBroken()},
          {R::videoCameraNotWork, Survey::Video::myVideoBroken()},
          {R::videoAndAudioNotInSync, Survey::Video::notInSync()},
          {R::videoOther, Survey::Video::other()}};
}

std::optional<std::string> starButtonA11yLabel(int stars, bool selected) {
  namespace Star = Strings::Calling::Rating::StarDialog;
  using Text = std::string (*)();
  static constexpr Text kPlain[] = {&Star::a11yOneStar, &Star::a11yTwoStar, &Star::a11yThreeStar, &Star::a11yFourStar,
                                    &Star::a11yFiveStar};
  static constexpr Text kSelected[] = {&Star::a11yOneStarSelected, &Star::a11yTwoStarSelected,
                                       &Star::a11yThreeStarSelected, &Star::a11yFourStarSelected,
                                       &Star::a11yFiveStarSelected};
  if (stars < 1 || stars > 5) return std::nullopt;
  return (selected ? kSelected : kPlain)[stars - 1]();
}

}  // namespace orvandakit::strings
