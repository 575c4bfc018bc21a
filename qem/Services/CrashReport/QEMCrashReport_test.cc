#include "qem/Services/CrashReport/QEMCrashReport.h"

#include <gtest/gtest.h>

#include "qem/Services/CrashReport/QEMCrashAnnotations.h"

namespace {

constexpr const char* kGood =
    "QEMCrashReport 1\n"
    "id: abc\n"
    "pid: 42\n"
    "time: 1700000000\n"
    "signal: 11 SIGSEGV\n"
    "code: 1\n"
    "address: 0x10\n"
    "thread: 43\n"
    "thread-name: main\n"
    "annotation ver=1.2\n"
    "annotation-hex metricExtension=0aff\n"
    "backtrace:\n"
    "frame one\n"
    "frame two\n";

TEST(QEMCrashReportTest, ParsesEveryField) {
  auto report = QEMCrashReport::parse(kGood);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->reportID, "abc");
  EXPECT_EQ(report->processID, 42);
  EXPECT_EQ(report->signal, 11);
  EXPECT_EQ(report->signalName, "SIGSEGV");
  EXPECT_EQ(report->faultAddress, std::optional<uint64_t>(16));
  EXPECT_EQ(report->threadName, "main");
  EXPECT_EQ(report->annotations.at("metricExtension"), std::string("\x0a\xff", 2));
  EXPECT_EQ(report->backtrace, (std::vector<std::string>{"frame one", "frame two"}));
}

TEST(QEMCrashReportTest, RefusesMalformedReports) {
  const std::string good = kGood;
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"no header", good.substr(good.find('\n') + 1)},
      {"bad number", "QEMCrashReport 1\nid: a\nsignal: x SIGSEGV\n"},
      {"no signal", "QEMCrashReport 1\nid: a\n"},
      {"odd hex", "QEMCrashReport 1\nid: a\nsignal: 6 SIGABRT\nannotation-hex k=abc\n"},
      {"bad escape", "QEMCrashReport 1\nid: a\nsignal: 6 SIGABRT\nannotation k=\\q\n"},
      {"nameless annotation", "QEMCrashReport 1\nid: a\nsignal: 6 SIGABRT\nannotation =v\n"},
      {"too large", "QEMCrashReport 1\n" + std::string(QEMCrashReport::kMaxFileSize, 'x')},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(QEMCrashReport::parse(c.text, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(QEMCrashAnnotationsTest, KeysAndSizesAreChecked) {
  QEMCrashAnnotations::clearAll();
  using R = QEMCrashAnnotations::SetResult;
  EXPECT_EQ(QEMCrashAnnotations::setText("", "v"), R::InvalidKey);
  EXPECT_EQ(QEMCrashAnnotations::setText("has space", "v"), R::InvalidKey);
  EXPECT_EQ(QEMCrashAnnotations::setText(std::string(64, 'k'), "v"), R::InvalidKey);
  EXPECT_EQ(QEMCrashAnnotations::setBinary("big", std::string(5121, 'x')), R::ValueTooLarge);
  EXPECT_EQ(QEMCrashAnnotations::setBinary("big", std::string(5120, 'x')), R::Stored);
  EXPECT_EQ(QEMCrashAnnotations::setText("com.zintra.qem.userType", "1"), R::Stored);
  EXPECT_EQ(QEMCrashAnnotations::setText("com.zintra.qem.userType", "2"), R::Stored);
  EXPECT_EQ(QEMCrashAnnotations::value("com.zintra.qem.userType"), std::optional<std::string>("2"));
  QEMCrashAnnotations::remove("big");
  EXPECT_EQ(QEMCrashAnnotations::snapshot().size(), 1u);
  QEMCrashAnnotations::clearAll();
}

}  // namespace
