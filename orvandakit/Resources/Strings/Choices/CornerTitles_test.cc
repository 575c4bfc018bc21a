#include "orvandakit/Resources/Strings/Choices/CornerTitles.h"

#include <gtest/gtest.h>

#include "i18n/ICUMessageFormat.h"
#include "orvandakit/Resources/Strings/Strings.h"

namespace orvandakit::strings {
namespace {

TEST(CornerTitlesTest, FloatingWindowMirrorsInRightToLeftWhilePictureInPictureDoesNot) {
  struct Case {
    LayoutCorner corner;
    const char* leftToRight;
    const char* rightToLeft;
  };
  const Case cases[] = {
      {LayoutCorner::topLeading, "Move to top-left", "Move to top-right"},
      {LayoutCorner::topTrailing, "Move to top-right", "Move to top-left"},
      {LayoutCorner::bottomTrailing, "Move to bottom-right", "Move to bottom-left"},
      {LayoutCorner::bottomLeading, "Move to bottom-left", "Move to bottom-right"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(moveToCornerTitle(c.corner, false), c.leftToRight);
    EXPECT_EQ(moveToCornerTitle(c.corner, true), c.rightToLeft);
  }
  const std::pair<ScreenCorner, const char*> physical[] = {
      {ScreenCorner::topLeft, "Move to top-left"},
      {ScreenCorner::topRight, "Move to top-right"},
      {ScreenCorner::bottomLeft, "Move to bottom-left"},
      {ScreenCorner::bottomRight, "Move to bottom-right"},
  };
  for (const auto& [corner, expected] : physical) EXPECT_EQ(moveToCornerTitle(corner), expected);
}

TEST(CornerTitlesTest, ScreenShareDialogTitle) {
  struct Case {
    bool someonePresents;
    std::string name;
    std::string expected;
  };
  const Case cases[] = {
      {false, "", "Present to everyone"},
      {false, "Ana", "Present to everyone"},
      {true, "Ana", "Replace Ana's presentation with your own?"},
      // No empty name is formatted in.
      {true, "", "Replace the current presentation with your own?"},
      {true, "%@%2$@", "Replace %@%2$@'s presentation with your own?"},
  };
  for (const auto& c : cases) EXPECT_EQ(screenShareDialogTitle(c.someonePresents, c.name), c.expected);
}

TEST(CornerTitlesTest, ParticipantsCountIsSingularForOneOnly) {
  const std::pair<int64_t, const char*> cases[] = {
      {1, "1 participant in call"}, {0, "0 participants in call"}, {2, "2 participants in call"}};
  for (const auto& [count, expected] : cases) {
    EXPECT_EQ(i18n::ICUMessageFormat::localizedStringWithFormat(Strings::PictureInPicture::a11yParticipantsCountLabel(),
                                                                std::vector<i18n::ICUArgument>{count}),
              expected);
  }
}

}  // namespace
}  // namespace orvandakit::strings
