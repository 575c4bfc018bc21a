#include "orvandakit/Resources/Strings/Choices/SurveyOrder.h"

#include <gtest/gtest.h>

namespace orvandakit::strings {
namespace {

using R = CallSentimentResponseType;

TEST(SurveyOrderTest, TabsListTheirItemsInResponseOrder) {
  struct Case {
    SurveyTab tab;
    std::string title;
    std::vector<std::pair<R, std::string>> items;
  };
  const Case cases[] = {
      {SurveyTab::audio,
       "Audio",
       {{R::audioSoundChoppy, "The audio was breaking up"},
        {R::audioEcho, "There was echo"},
        {R::audioSoundDelayed, "The sound was delayed"},
        {R::audioMicrophoneNotWork, "Others couldn't hear me"},
        {R::audioVolumeLow, "I couldn't hear others"},
        {R::audioOther, "Other audio issue"}}},
      // Blurry second and "couldn't present" third, by their responses.
      {SurveyTab::presentation,
       "Present",
       {{R::presentationNotSee, "I couldn't see the presentation"},
        {R::presentationBlurry, "The presentation was blurry"},
        {R::presentationCannotPresent, "I couldn't present"},
        {R::presentationSlowUpdate, "The presentation was slow to update"},
        {R::presentationOther, "Other presentation issue"}}},
      {SurveyTab::video,
       "Video",
       {{R::videoChoppyOrFrozen, "The video was breaking up"},
        {R::videoBlurry, "The video was blurry"},
        {R::videoNoVideoFromOthers, "I couldn't see others' video"},
        {R::videoCameraNotWork, "My camera didn't work"},
        {R::videoAndAudioNotInSync, "The audio and video weren't in sync"},
        {R::videoOther, "Other video issue"}}},
  };
  int expectedResponse = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(surveyTabTitle(c.tab), c.title);
    const auto items = surveyItems(c.tab);
    ASSERT_EQ(items.size(), c.items.size()) << c.title;
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].response, c.items[i].first) << c.title << " " << i;
      EXPECT_EQ(items[i].title, c.items[i].second);
      // Audio, presentation and video together number the responses 0 to 16.
      EXPECT_EQ(static_cast<int>(items[i].response), expectedResponse++);
    }
  }
  EXPECT_EQ(expectedResponse, 17);
}

TEST(SurveyOrderTest, StarLabelsSingularOnlyForOne) {
  struct Case {
    int stars;
    std::optional<std::string> plain;
    std::optional<std::string> selected;
  };
  const Case cases[] = {
      {0, std::nullopt, std::nullopt},
      {1, "One star", "One star selected"},
      {2, "Two stars", "Two stars selected"},
      {3, "Three stars", "Three stars selected"},
      {4, "Four stars", "Four stars selected"},
      {5, "Five stars", "Five stars selected"},
      {6, std::nullopt, std::nullopt},
      {-1, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(starButtonA11yLabel(c.stars, false), c.plain) << c.stars;
    EXPECT_EQ(starButtonA11yLabel(c.stars, true), c.selected) << c.stars;
  }
}

}  // namespace
}  // namespace orvandakit::strings
