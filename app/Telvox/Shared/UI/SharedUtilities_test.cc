#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Telvox/Common/StandardLogger.h"
#include "app/Telvox/Shared/UI/ImageLoader.h"
#include "app/Telvox/Shared/UI/KeyboardWatcher.h"
#include "app/Telvox/Shared/UI/TextUtilities.h"
#include "platform/bundle/MainBundle.h"
#include "platform/storage/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace telvox {
namespace {

namespace fs = std::filesystem;
using platform::storage::NotificationCenter;
using platform::ui::Rect;

TEST(TextUtilitiesTest, EmojiOnly) {
  struct Case {
    const char* text;
    bool emojiOnly;
  } cases[] = {
      {"", false},
      {"a", false},
      {"\U0001F600", true},                                     // grinning face
      {"\U0001F468\u200D\U0001F469\u200D\U0001F467", true},     // family, joined
      {"\u2764\uFE0F", true},                                   // heart with its variation selector
      {"\U0001FAE0", true},                                     // melting face (Extended-A)
      {"\u00A9\u00AE", true},
      {"\U0001F600 ", false},
      {"\U0001F600a", false},
      {"\xF0\x9F\x98", false},  // cut sequence
      {"\xED\xA0\x80", false},  // encoded surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(isEmojiOnly(c.text), c.emojiOnly) << c.text;
}

TEST(TextUtilitiesTest, FlagFromRegionCode) {
  EXPECT_EQ(flagEmoji("US"), "\U0001F1FA\U0001F1F8");
  EXPECT_EQ(flagEmoji("1 US"), "\U0001F1FA\U0001F1F8") << "scalars below A are skipped";
  EXPECT_EQ(flagEmoji("us"), "\U0001F21A\U0001F218") << "letters are not checked";
  for (const char* none : {"", "U", "USA", "12", "\xFF\xFE"}) EXPECT_FALSE(flagEmoji(none)) << none;
}

// A key window that does not start at the screen's origin, so screen and
// window coordinates differ by 20 points.
class KeyboardWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.usePhone();
    platform::ui::Screen::main().setBounds(Rect::make(0, 0, 320, 500));
    window = platform::ui::Window::create(Rect::make(0, 20, 320, 480));
    window->makeKeyAndVisible();
    watcher.keyboardWillShow = [this](double d, platform::ui::AnimationOptions o) { calls.push_back({"show", d, o}); };
    watcher.keyboardWillHide = [this](double d, platform::ui::AnimationOptions o) { calls.push_back({"hide", d, o}); };
  }

  void post(const char* name, std::map<std::string, std::any> info) { center.post(name, nullptr, std::move(info)); }
  static std::map<std::string, std::any> withFrame(Rect screenFrame) {
    return {{platform::ui::kKeyboardFrameEndUserInfoKey, screenFrame},
            {platform::ui::kKeyboardAnimationDurationUserInfoKey, 0.25},
            {platform::ui::kKeyboardAnimationCurveUserInfoKey, uint64_t{7}}};
  }

  struct Call {
    std::string which;
    double duration;
    platform::ui::AnimationOptions options;
  };
  platform::ui::ScopedScreenConfiguration screen;
  NotificationCenter center;
  platform::ui::Window::Ptr window;
  KeyboardWatcher watcher{center};
  std::vector<Call> calls;
};

TEST_F(KeyboardWatcherTest, FramesAreTakenInTheWindowsCoordinates) {
  struct Case {
    const char* what;
    Rect screenFrame;
    bool docked;
    double height;
    Rect frame;
  } cases[] = {
      {"docked at the foot", Rect::make(0, 284, 320, 216), true, 216, Rect::make(0, 264, 320, 216)},
      {"hidden below", Rect::make(0, 500, 320, 216), true, 0, Rect::make(0, 480, 320, 216)},
      {"floating", Rect::make(40, 200, 240, 150), false, 0, Rect::make(40, 180, 240, 150)},
  };
  for (const Case& c : cases) {
    post(platform::ui::kKeyboardWillChangeFrameNotification, withFrame(c.screenFrame));
    EXPECT_EQ(watcher.isKeyboardDocked, c.docked) << c.what;
    EXPECT_EQ(watcher.keyboardHeight(), c.height) << c.what;
    EXPECT_EQ(watcher.keyboardFrame(), c.frame) << c.what;
  }
  EXPECT_TRUE(calls.empty()) << "frame changes call no callback";
}

TEST_F(KeyboardWatcherTest, ShowUpdatesFirstAndCallbacksGetTheCurveAsOptions) {
  std::vector<double> heights;
  auto token = platform::ui::observe(watcher, "keyboardHeight", platform::ui::KeyValueObservingOptions::New,
                                     [&](const platform::ui::KeyValueChange& c) { heights.push_back(c.newAs<double>()); });
  post(platform::ui::kKeyboardWillShowNotification, withFrame(Rect::make(0, 284, 320, 216)));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].which, "show");
  EXPECT_EQ(calls[0].duration, 0.25);
  EXPECT_EQ(calls[0].options, platform::ui::animationOptionsFromCurve(7));
  EXPECT_EQ(heights, std::vector<double>{216});

  // Hiding changes no frame by itself.
  post(platform::ui::kKeyboardWillHideNotification, withFrame(Rect::make(0, 500, 320, 216)));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].which, "hide");
  EXPECT_EQ(watcher.keyboardHeight(), 216);
}

TEST_F(KeyboardWatcherTest, MissingOrMistypedEntriesChangeNothing) {
  auto noCurve = withFrame(Rect::make(0, 284, 320, 216));
  noCurve.erase(platform::ui::kKeyboardAnimationCurveUserInfoKey);
  post(platform::ui::kKeyboardWillShowNotification, noCurve);
  EXPECT_EQ(watcher.keyboardHeight(), 216) << "the frame still follows";
  EXPECT_TRUE(calls.empty());

  auto intCurve = withFrame(Rect::make(0, 400, 320, 100));
  intCurve[platform::ui::kKeyboardAnimationCurveUserInfoKey] = 7;  // an int, not the notice's type
  intCurve[platform::ui::kKeyboardFrameEndUserInfoKey] = std::string("0 400 320 100");
  post(platform::ui::kKeyboardWillShowNotification, intCurve);
  EXPECT_EQ(watcher.keyboardHeight(), 216);
  EXPECT_TRUE(calls.empty());

  window->hide();
  window.reset();
  post(platform::ui::kKeyboardDidChangeFrameNotification, withFrame(Rect::make(0, 400, 320, 100)));
  EXPECT_EQ(watcher.keyboardHeight(), 216) << "no key window, no change";
}

class ImageLoaderTest : public ::testing::Test {
 protected:
  struct Icon {
    std::string name;
    std::string imageName() const { return name; }
  };

  void SetUp() override {
    root = fs::temp_directory_path() / ("telvox-images-" + std::to_string(::getpid()));
    fs::create_directories(root / "Resources" / "SystemIcons.bundle" / "icons");
    fs::create_directories(root / "Assets");
    auto png = platform::ui::Image::filled(platform::ui::Color::fromHex(0x336699), {2, 2})->pngData();
    writeFile(root / "Resources" / "SystemIcons.bundle" / "icons" / "close_24pt.png", *png);
    writeFile(root / "Resources" / "main_only.png", *png);
    writeFile(root / "Resources" / "broken.png", "not a png");
    platform::bundle::MainBundle::setMainResourcesDirectory(root / "Resources");
    platform::ui::Image::setResourceDirectories(root / "Resources", root / "Assets");
    previous = StandardLogger::setSharedForTesting(std::make_shared<StandardLogger>(
        std::vector<std::shared_ptr<LogWriter>>{writer}, LogLevel::Debug));
  }
  void TearDown() override {
    StandardLogger::setSharedForTesting(previous);
    platform::ui::Image::setResourceDirectories(std::nullopt, std::nullopt);
    platform::bundle::MainBundle::setMainResourcesDirectory(std::nullopt);
    fs::remove_all(root);
  }
  static void writeFile(const fs::path& path, const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }

  struct Lines : LogWriter {
    void write(LogLevel level, std::string_view line) override { lines.emplace_back(int(level), line); }
    std::vector<std::pair<int, std::string>> lines;
  };
  fs::path root;
  std::shared_ptr<Lines> writer = std::make_shared<Lines>();
  std::shared_ptr<StandardLogger> previous;
};

TEST_F(ImageLoaderTest, FindsImagesInEachPlaceAndNeverAnswersNone) {
  using Loader = ImageLoader<Icon>;
  auto icon = Loader::image(Icon{"icons/close_24pt"});
  ASSERT_TRUE(icon);
  EXPECT_TRUE(icon->hasPixels());
  EXPECT_TRUE(Loader::image(Icon{"main_only"})->hasPixels()) << "found in the main bundle";
  EXPECT_TRUE(writer->lines.empty());

  for (const char* missing : {"nowhere", "broken", "../Resources/main_only", "/etc/hostname", ""}) {
    writer->lines.clear();
    auto image = Loader::image(Icon{missing});
    ASSERT_TRUE(image) << missing;
    EXPECT_FALSE(image->hasPixels()) << missing;
    ASSERT_EQ(writer->lines.size(), 1u) << missing;
    EXPECT_EQ(writer->lines[0].first, int(LogLevel::Error));
    EXPECT_EQ(writer->lines[0].second.rfind(std::string("Missing image with name: ") + missing, 0), 0u)
        << writer->lines[0].second;
  }

  auto templated = Loader::templateImage(Icon{"icons/close_24pt"});
  EXPECT_EQ(templated->renderingMode(), platform::ui::ImageRenderingMode::AlwaysTemplate);
  auto red = Loader::image(Icon{"icons/close_24pt"}, platform::ui::Color::fromHex(0xFF0000));
  ASSERT_TRUE(red->hasPixels());
  EXPECT_NE(red->pixels()->at(0, 0), icon->pixels()->at(0, 0));
}

}  // namespace
}  // namespace telvox
