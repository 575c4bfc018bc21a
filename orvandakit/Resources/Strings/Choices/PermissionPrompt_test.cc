#include "orvandakit/Resources/Strings/Choices/PermissionPrompt.h"

#include <gtest/gtest.h>

namespace orvandakit::strings {
namespace {

TEST(PermissionPromptTest, OnePairForWhatIsMissing) {
  struct Case {
    bool camera;
    bool microphone;
    std::optional<PermissionPrompt> expected;
  };
  const Case cases[] = {
      {true, true,
       PermissionPrompt{"Vosk needs microphone and camera access",
                        "Before you can join calls and meetings, you\u2019ll need to allow Vosk to use your camera and "
                        "microphone"}},
      // The single-permission messages name no app.
      {true, false,
       PermissionPrompt{"Vosk needs camera access",
                        "This lets you share photos and videos and be seen during video calls"}},
      {false, true,
       PermissionPrompt{"Vosk needs microphone access",
                        "This lets you speak during calls, record audio along with video, and use your voice to "
                        "search"}},
      {false, false, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto prompt = permissionPrompt(c.camera, c.microphone, "Vosk");
    ASSERT_EQ(prompt.has_value(), c.expected.has_value()) << c.camera << c.microphone;
    if (!prompt) continue;
    EXPECT_EQ(prompt->title, c.expected->title);
    EXPECT_EQ(prompt->message, c.expected->message);
  }
}

TEST(PermissionPromptTest, ProductNameIsNotFormatSyntax) {
  const auto prompt = permissionPrompt(true, true, "%@ %1$@");
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->title, "%@ %1$@ needs microphone and camera access");
}

}  // namespace
}  // namespace orvandakit::strings
