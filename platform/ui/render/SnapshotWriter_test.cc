#include "platform/ui/render/SnapshotWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/render/AtomicFile.h"

namespace platform::ui::render {
namespace {

namespace fs = std::filesystem;

class NamedController : public ViewController {
 public:
  explicit NamedController(const char* name) : name_(name) {}
  const char* typeName() const override { return name_; }

 private:
  const char* name_;
};

std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class SnapshotWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("snapshots-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    ASSERT_EQ(SnapshotWriter::prepareDirectory(dir), std::nullopt);
    Screen::main().setBounds(Rect::make(0, 0, 8, 6));
    TraitCollection traits;
    traits.displayScale = 1;
    Screen::main().setTraitCollection(traits);
    window = Window::create();
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    window.reset();
    platform::dispatch::MainRunLoop::runUntilIdle();
    fs::remove_all(dir);
  }

  // A root controller whose view is |color| and holds a labelled view.
  void showScreen(const char* name, const Color& color) {
    auto controller = std::make_shared<NamedController>(name);
    controller->view()->setBackgroundColor(color);
    auto label = std::make_shared<Label>("Hello \"you\"\nthere");
    label->setFrame(Rect::make(1, 1, 4, 2));
    label->setAccessibilityIdentifier("greeting");
    controller->view()->addSubview(label);
    window->setRootViewController(controller);
  }

  ScopedScreenConfiguration restoreScreen;
  fs::path dir;
  Window::Ptr window;
};

TEST_F(SnapshotWriterTest, NumbersChangedScreensAndSkipsIdenticalOnes) {
  auto writer = SnapshotWriter::create(dir);
  showScreen("WelcomeViewController", Color(1, 0, 0));
  EXPECT_EQ(writer->writeIfChanged(), dir / "0001-WelcomeViewController.png");
  EXPECT_EQ(writer->writeIfChanged(), std::nullopt) << "same pixels";
  showScreen("Sign in: step/2", Color(1, 0, 0));
  EXPECT_EQ(writer->writeIfChanged(), std::nullopt) << "another controller, same pixels";
  showScreen("Sign in: step/2", Color(0, 0, 1));
  EXPECT_EQ(writer->writeIfChanged(), dir / "0002-Signinstep2.png");
  EXPECT_EQ(writer->writtenCount(), 2);
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"0001-WelcomeViewController.png", "0001-WelcomeViewController.txt",
                                                    "0002-Signinstep2.png", "0002-Signinstep2.txt"}));

  auto image = Image::fromPngFile(dir / "0002-Signinstep2.png");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels()->at(7, 5), 0xff0000ffu);
  const std::string dump = contents(dir / "0002-Signinstep2.txt");
  EXPECT_NE(dump.find("top Sign in: step/2"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Label (1 1; 4 x 2) text=\"Hello \\\"you\\\"\\nthere\" id=\"greeting\""), std::string::npos)
      << dump;
}

TEST_F(SnapshotWriterTest, ScreenChangesWriteOnceTheMainQueueIsQuiet) {
  auto writer = SnapshotWriter::create(dir);
  writer->start();
  showScreen("First", Color(0, 1, 0));
  showScreen("Second", Color(1, 1, 0));
  EXPECT_TRUE(filesIn(dir).empty()) << "nothing before the main queue turns";
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"0001-Second.png", "0001-Second.txt"}));

  // The visible controller of a navigation stack names the file; a copy
  // under a fixed name is written besides.
  auto navigation = std::make_shared<NavigationController>();
  auto inner = std::make_shared<NamedController>("Inner");
  inner->view()->setBackgroundColor(Color(0, 1, 1));
  navigation->setViewControllers({inner}, false);
  window->setRootViewController(navigation);
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_EQ(writer->writeCopy("call screen!"), dir / "callscreen.png");
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"0001-Second.png", "0001-Second.txt", "0002-Inner.png",
                                                    "0002-Inner.txt", "callscreen.png", "callscreen.txt"}));
  // A plain controller goes by its view's identifier, or its title.
  auto plain = std::make_shared<ViewController>();
  plain->view()->setAccessibilityIdentifier("WelcomeView");
  plain->view()->setBackgroundColor(Color(0.5, 0.5, 0.5));
  window->setRootViewController(plain);
  EXPECT_EQ(writer->writeIfChanged(), dir / "0003-WelcomeView.png");
  plain->setTitle("Welcome");
  plain->view()->setBackgroundColor(Color(0.25, 0.5, 0.5));
  EXPECT_EQ(writer->writeIfChanged(), dir / "0004-Welcome.png");

  writer.reset();
  showScreen("AfterTheWriterWentAway", Color(0, 0, 0));
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_EQ(filesIn(dir).size(), 10u);
}

TEST(SnapshotNameTest, KeepsOnlySafeCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {"WelcomeViewController", "WelcomeViewController"},
      {"../../etc/passwd", "etcpasswd"},
      {"a b\tc\n", "abc"},
      {"Ünïcödé-_ok", "ncd-_ok"},
      {"", "screen"},
      {"///", "screen"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(SnapshotWriter::sanitizedName(in), out) << in;
  EXPECT_EQ(SnapshotWriter::sanitizedName(std::string(200, 'x')).size(), 64u);
}

TEST(SnapshotDirectoryTest, UnusableFoldersAreNamed) {
  const fs::path base = fs::temp_directory_path() / ("snapshot-dirs-" + std::to_string(::getpid()));
  fs::create_directories(base);
  std::ofstream(base / "file") << "x";
  EXPECT_EQ(SnapshotWriter::prepareDirectory(base / "new" / "deeper"), std::nullopt);
  EXPECT_TRUE(fs::is_directory(base / "new" / "deeper"));
  for (const fs::path& bad : {base / "file", base / "file" / "below", fs::path()}) {
    auto problem = SnapshotWriter::prepareDirectory(bad);
    ASSERT_TRUE(problem) << bad;
    EXPECT_FALSE(problem->empty());
  }
  fs::remove_all(base);
}

TEST(AtomicFileTest, ReplacesWholeFilesAndLeavesNoTemporaries) {
  const fs::path dir = fs::temp_directory_path() / ("atomic-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  EXPECT_EQ(writeFileAtomically(dir / "a.txt", "first"), std::nullopt);
  EXPECT_EQ(writeFileAtomically(dir / "a.txt", "second, longer"), std::nullopt);
  EXPECT_EQ(contents(dir / "a.txt"), "second, longer");
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(fs::status(dir / "a.txt").permissions() & fs::perms::others_read, fs::perms::others_read);

  EXPECT_TRUE(writeFileAtomically(dir / "missing" / "b.txt", "x"));
  // A folder in the way of the rename: the error is reported, the temporary
  // file removed.
  fs::create_directories(dir / "c.png" / "inside");
  EXPECT_TRUE(writeFileAtomically(dir / "c.png", "x"));
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"a.txt", "c.png"}));
  auto noPixels = Image::named("only-a-name");
  EXPECT_TRUE(writePngAtomically(dir / "d.png", *noPixels));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace platform::ui::render
