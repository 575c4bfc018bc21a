#include "qem/Services/CrashReport/QEMCrashSignalHandler.h"

#include <gtest/gtest.h>

#include <fstream>

#include "qem/Services/CrashReport/CrashTestSupport.h"
#include "qem/Services/CrashReport/QEMCrashAnnotations.h"
#include "qem/Services/CrashReport/QEMCrashReport.h"

namespace {

class QEMCrashSignalHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  SharedCrashDirectory directory_;
};

struct CrashCase {
  CrashKind kind;
  int signal;
  const char* name;
};

class QEMCrashSignalKindTest : public QEMCrashSignalHandlerTest, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(QEMCrashSignalKindTest, CrashInChildWritesOneReport) {
  const CrashCase c = GetParam();
  if (sanitizerTakesCrash(c.kind)) GTEST_SKIP() << "the sanitizer takes " << c.name;
  EXPECT_EXIT(
      {
        QEMCrashAnnotations::setText("ver", "9.8.7");
        QEMCrashAnnotations::setText("note", "two\nlines\\");
        QEMCrashAnnotations::setBinary("blob", std::string("\x00\xff\x10", 3));
        if (QEMCrashSignalHandler::install({directory_.path(), ".crash", std::nullopt})) ::_exit(3);
        crashNow(c.kind);
      },
      ::testing::KilledBySignal(c.signal), "");

  auto reports = directory_.filesEndingWith(directory_.path(), ".crash");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(directory_.filesEndingWith(directory_.path(), ".tmp").empty());
  std::string error;
  auto report = QEMCrashReport::readFile(reports[0].string(), &error);
  ASSERT_TRUE(report) << error;
  EXPECT_EQ(report->signal, c.signal);
  EXPECT_EQ(report->signalName, c.name);
  EXPECT_EQ(reports[0].filename().string(), report->reportID + ".crash");
  EXPECT_GT(report->threadID, 0);
  EXPECT_GT(report->crashTime, 0);
  EXPECT_EQ(report->annotations.at("ver"), "9.8.7");
  EXPECT_EQ(report->annotations.at("note"), "two\nlines\\");
  EXPECT_EQ(report->annotations.at("blob"), std::string("\x00\xff\x10", 3));
  EXPECT_FALSE(report->backtrace.empty());
  if (c.kind == CrashKind::NullWrite) {
    ASSERT_TRUE(report->faultAddress.has_value());
    EXPECT_EQ(*report->faultAddress, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, QEMCrashSignalKindTest,
                         ::testing::Values(CrashCase{CrashKind::NullWrite, SIGSEGV, "SIGSEGV"},
                                           CrashCase{CrashKind::Abort, SIGABRT, "SIGABRT"},
                                           CrashCase{CrashKind::FloatingPoint, SIGFPE, "SIGFPE"},
                                           CrashCase{CrashKind::Bus, SIGBUS, "SIGBUS"},
                                           CrashCase{CrashKind::IllegalInstruction, SIGILL, "SIGILL"}));

// Recursing without end overflows the stack: only the alternate stack lets
// the handler run.
volatile bool gKeepRecursing = true;
__attribute__((noinline)) int recurseForever(int depth) {
  volatile char padding[1024];
  padding[0] = static_cast<char>(depth);
  return gKeepRecursing ? recurseForever(depth + 1) + padding[0] : 0;
}

TEST_F(QEMCrashSignalHandlerTest, StackOverflowIsReportedFromTheAlternateStack) {
  if (kSanitizerTakesStackOverflow) GTEST_SKIP() << "the sanitizer takes stack overflows";
  EXPECT_EXIT(
      {
        if (QEMCrashSignalHandler::install({directory_.path(), ".crash", std::nullopt})) ::_exit(3);
        recurseForever(0);
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  auto reports = directory_.filesEndingWith(directory_.path(), ".crash");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(QEMCrashReport::readFile(reports[0].string()));
}

TEST_F(QEMCrashSignalHandlerTest, MarkerFileNamesTheReport) {
  EXPECT_EXIT(
      {
        if (QEMCrashSignalHandler::install({directory_.path(), ".dmp", std::string("Config-")})) ::_exit(3);
        crashNow(CrashKind::Abort);
      },
      ::testing::KilledBySignal(SIGABRT), "");
  auto dumps = directory_.filesEndingWith(directory_.path(), ".dmp");
  ASSERT_EQ(dumps.size(), 1u);
  const std::string id = dumps[0].stem().string();
  std::ifstream marker(directory_.path() / ("Config-" + id));
  std::string line;
  std::getline(marker, line);
  EXPECT_EQ(line, "report: " + id + ".dmp");
}

TEST(QEMCrashSignalHandlerInstallTest, UnusableDirectoryIsAnError) {
  auto error = QEMCrashSignalHandler::install({"/proc/not-a-place/crashes", ".crash", std::nullopt});
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->is(kQEMCrashHandlerErrorDomain, QEMCrashHandlerErrorDirectory));
  EXPECT_FALSE(QEMCrashSignalHandler::isInstalled());
}

TEST(QEMCrashSignalHandlerInstallTest, InstallAndUninstallRestorePreviousHandlers) {
  platform::storage::ScopedTemporaryHome home;
  struct sigaction before = {};
  sigaction(SIGSEGV, nullptr, &before);
  ASSERT_FALSE(QEMCrashSignalHandler::install({home.path() / "crashes", ".crash", std::nullopt}));
  EXPECT_TRUE(QEMCrashSignalHandler::isInstalled());
  EXPECT_EQ(QEMCrashSignalHandler::nextReportID().size(), 32u);
  QEMCrashSignalHandler::uninstall();
  struct sigaction after = {};
  sigaction(SIGSEGV, nullptr, &after);
  EXPECT_EQ(before.sa_handler, after.sa_handler);
  EXPECT_FALSE(QEMCrashSignalHandler::isInstalled());
}

}  // namespace
