#include "uikit/common/XKWSystemLogsController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include "uikit/common/ResourcesTestEnvironment.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// |text| compressed with a gzip (or zlib) header.
std::string compress(const std::string& text, bool gzip = true) {
  z_stream s{};
  deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 9, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&s, text.size()) + 32, '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  s.avail_in = static_cast<uInt>(text.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

std::map<std::string, std::string> logsOf(MUVFeedbackReport report) {
  return XKWSystemLogsController(std::make_shared<MUVFeedbackReport>(std::move(report)), "user@example.org")
      .binarySystemLogs();
}

TEST(XKWSystemLogsControllerTest, AttachmentsAsTextAndTheLogTextUnderItsLabel) {
  EXPECT_TRUE(logsOf({}).empty());

  MUVFeedbackReport report;
  report.productSpecificBinaryData = {
      {"call.log.gz", compress("joined\nleft\n")},
      {"zlib.log.gz", compress("zlib framed", false)},
      {"plain.log", "as is"},
      {"upper.log.GZ", "not inflated"},  // the suffix is case-sensitive
      {"Log contents", "replaced by the log text"},
  };
  report.hasLogContents = true;
  report.logContents = "the report's log";
  EXPECT_THAT(logsOf(report), ElementsAre(Pair("Log contents", "the report's log"), Pair("call.log.gz", "joined\nleft\n"),
                                          Pair("plain.log", "as is"), Pair("upper.log.GZ", "not inflated"),
                                          Pair("zlib.log.gz", "zlib framed")));
}

TEST(XKWSystemLogsControllerTest, UnreadableAttachmentsStayListedWithTheirNameAndSize) {
  const std::string bomb = compress(std::string(XKWSystemLogsController::kMaximumInflatedBytes + 1, 'a'));
  const std::string truncated = compress("a complete log line").substr(0, 12);
  const std::string fits = std::string(XKWSystemLogsController::kMaximumInflatedBytes, 'b');
  MUVFeedbackReport report;
  report.productSpecificBinaryData = {
      {"bomb.gz", bomb},
      {"garbage.gz", "\x1f\x8b not really gzip"},
      {"truncated.gz", truncated},
      {"latin1.log", "caf\xe9"},
      {"overlong.log", "\xc0\xaf"},
      {"binary.gz", compress("\xff\xfe\x00\x01")},
      {"limit.gz", compress(fits)},
  };
  auto logs = logsOf(report);
  ASSERT_EQ(logs.size(), 7u);
  for (const char* name : {"bomb.gz", "garbage.gz", "truncated.gz", "latin1.log", "overlong.log", "binary.gz"}) {
    EXPECT_EQ(logs[name], XKWUnreadableAttachmentText(name, report.productSpecificBinaryData[name].size())) << name;
  }
  EXPECT_EQ(logs["limit.gz"].size(), fits.size());
  EXPECT_EQ(XKWUnreadableAttachmentText("a.gz", 12), "[a.gz: 12 bytes that cannot be shown as text]");
}

}  // namespace
