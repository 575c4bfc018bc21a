#include "app/Application/QEMScreenOptions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/Application/QEMCommandLine.h"
#include "platform/ui/Screen.h"

namespace {

TEST(QEMScreenOptionsTest, ParsesScreenOptionsThroughTheCommandLine) {
  struct Case {
    const char* arg;
    bool refused;
    double width = 0, height = 0, scale = 0;
  };
  const Case cases[] = {
      {"--screen=phone", false},
      {"--screen=pad", false},
      {"--screen=800x600@2", false, 800, 600, 2},
      {"--screen=8192x100@2", false, 8192, 100, 2},
      {"--screen=8193x100@2", true},
      {"--screen=800x600", true},
      {"--screen=800x600@0", true},
      {"--screen=800x600@5", true},
      {"--screen=0x600@1", true},
      {"--screen=-5x600@1", true},
      {"--screen=99999999999x1@1", true},
      {"--screen=tablet", true},
      {"--text-size=AX3", false},
      {"--text-size=AX6", true},
      {"--text-size=", true},
      {"--snapshot-dir=", true},
      {"--snapshot-dir=/tmp/shots", false},
      {"--dark", false},
      {"--rtl", false},
  };
  for (const auto& c : cases) {
    const QEMCommandLine line = QEMParseCommandLine({c.arg});
    EXPECT_EQ(line.error.has_value(), c.refused) << c.arg << ": " << line.error.value_or("");
    if (!c.refused && c.width > 0) {
      EXPECT_EQ(line.screen.width, c.width) << c.arg;
      EXPECT_EQ(line.screen.height, c.height) << c.arg;
      EXPECT_EQ(line.screen.scale, c.scale) << c.arg;
    }
  }
  const QEMCommandLine all =
      QEMParseCommandLine({"--screen=pad", "--dark", "--text-size=XS", "--snapshot-dir=out", "--rtl"});
  ASSERT_FALSE(all.error);
  EXPECT_TRUE(all.screen.pad);
  EXPECT_TRUE(all.screen.dark);
  EXPECT_TRUE(all.screen.rightToLeft);
  EXPECT_EQ(all.screen.textSize, "XS");
  EXPECT_EQ(all.screen.snapshotDirectory, std::filesystem::path("out"));
  EXPECT_FALSE(QEMParseCommandLine({"--screen=pad", "--screen=phone"}).screen.pad) << "the last one wins";
}

TEST(QEMScreenOptionsTest, ShapesTheMainScreen) {
  platform::ui::ScopedScreenConfiguration restore;
  QEMScreenOptions options;
  options.width = 800;
  options.height = 600;
  options.scale = 2;
  options.dark = true;
  options.textSize = "AX3";
  ASSERT_EQ(QEMSetUpScreen(options), std::nullopt);
  const auto& screen = platform::ui::Screen::main();
  EXPECT_EQ(screen.bounds(), platform::ui::Rect::make(0, 0, 800, 600));
  EXPECT_EQ(screen.scale(), 2);
  EXPECT_EQ(screen.traitCollection().userInterfaceStyle, platform::ui::UserInterfaceStyle::Dark);
  EXPECT_EQ(screen.traitCollection().preferredContentSizeCategory, "AX3");
}

TEST(QEMScreenOptionsTest, AnUnusableSnapshotFolderIsRefused) {
  const auto file = std::filesystem::temp_directory_path() / ("not-a-folder-" + std::to_string(::getpid()));
  std::ofstream(file) << "x";
  QEMScreenOptions options;
  options.snapshotDirectory = file / "shots";
  const auto problem = QEMSetUpScreen(options);
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find(file.string()), std::string::npos) << *problem;
  std::filesystem::remove(file);
}

}  // namespace
