#include "base/util/task/status.h"

#include <sstream>

#include <gtest/gtest.h>

namespace util {
namespace {

constexpr char kFileA[] = "a/first.cc";
constexpr char kFileB[] = "b/second.cc";

std::string TraceHeader() {
  return std::string("\n") + std::string(kSourceLocationTraceHeader) + (SourceLocationTraceHeaderHasSpace() ? " " : "") +
         "\n";
}

TEST(StatusTest, OkCarriesNothing) {
  Status ok(absl::StatusCode::kOk, "ignored", SourceLocation(3, kFileA));
  EXPECT_TRUE(ok.ok());
  EXPECT_EQ(ok.message(), "");
  EXPECT_TRUE(ok.GetSourceLocations().empty());
  EXPECT_EQ(ok.ToString(kWithEverything), "OK");
  std::ostringstream os;
  os << ok;
  EXPECT_EQ(os.str(), "OK");
  ok.SetPayload("u", absl::Cord("x"));
  EXPECT_TRUE(ok.ok());
}

TEST(StatusTest, CodeOnlyErrorRecordsNoLocation) {
  Status s(absl::StatusCode::kInvalidArgument, "", SourceLocation(7, kFileA));
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.ToString(kWithEverything), "INVALID_ARGUMENT: ");
  EXPECT_TRUE(s.GetSourceLocations().empty());
  s.AddSourceLocation(SourceLocation(8, kFileB));
  EXPECT_TRUE(s.GetSourceLocations().empty());
}

TEST(StatusTest, RawCodeOutOfRangeReportsUnknown) {
  for (int raw : {20, 17, -1}) {
    Status s(static_cast<absl::StatusCode>(raw), "m");
    EXPECT_EQ(s.code(), absl::StatusCode::kUnknown) << raw;
    EXPECT_EQ(s.raw_code(), raw);
    EXPECT_EQ(s.ToString(), "UNKNOWN: m");
  }
}

TEST(StatusTest, TraceListsConstructionSiteThenAppendedSites) {
  Status s(absl::StatusCode::kNotFound, "gone", SourceLocation(10, kFileA));
  s.AddSourceLocation(SourceLocation(20, kFileB));
  s.AddSourceLocation(SourceLocation(30, kFileA));
  s.AddSourceLocation(SourceLocation(40, ""));  // no file name: ignored

  ASSERT_EQ(s.GetSourceLocations().size(), 3u);
  EXPECT_EQ(s.GetSourceLocations()[1], SourceLocation(20, kFileB));
  EXPECT_EQ(s.ToString(), "NOT_FOUND: gone");
  EXPECT_EQ(s.ToString(kWithSourceLocations),
            "NOT_FOUND: gone" + TraceHeader() + "a/first.cc:10\nb/second.cc:20\na/first.cc:30\n");
  std::ostringstream os;
  os << s;
  EXPECT_EQ(os.str(), s.ToString(kWithEverything));
}

TEST(StatusTest, TextFormPutsPayloadsBeforeTrace) {
  Status s(absl::StatusCode::kInternal, "boom", SourceLocation(5, kFileA));
  s.SetPayload("type.example/p", absl::Cord(std::string("a\x01", 2)));
  EXPECT_EQ(s.ToString(), "INTERNAL: boom [type.example/p='a\\x01']");
  EXPECT_EQ(s.ToString(absl::StatusToStringMode::kWithNoExtraData), "INTERNAL: boom");
  EXPECT_EQ(s.ToString(kWithEverything),
            "INTERNAL: boom [type.example/p='a\\x01']" + TraceHeader() + "a/first.cc:5\n");
}

TEST(StatusTest, PayloadLetsCodeOnlyErrorRecordLocations) {
  Status s(absl::StatusCode::kAborted, "", SourceLocation(1, kFileA));
  s.SetPayload("u", absl::Cord("v"));
  s.AddSourceLocation(SourceLocation(2, kFileB));
  ASSERT_EQ(s.GetSourceLocations().size(), 1u);
  EXPECT_EQ(s.GetSourceLocations()[0].line(), 2);
}

TEST(StatusTest, CopiesAreIndependentOnChange) {
  Status first(absl::StatusCode::kUnavailable, "busy", SourceLocation(1, kFileA));
  Status second = first;
  second.SetPayload("u", absl::Cord("v"));
  second.AddSourceLocation(SourceLocation(2, kFileB));
  EXPECT_FALSE(first.GetPayload("u").has_value());
  EXPECT_EQ(first.GetSourceLocations().size(), 1u);
  EXPECT_EQ(second.GetSourceLocations().size(), 2u);
  EXPECT_EQ(std::string(*second.GetPayload("u")), "v");
}

TEST(StatusTest, EqualityIgnoresTraceAndPayloadOrder) {
  Status a(absl::StatusCode::kInternal, "m", SourceLocation(1, kFileA));
  Status b(absl::StatusCode::kInternal, "m", SourceLocation(2, kFileB));
  EXPECT_EQ(a, b);
  a.SetPayload("x", absl::Cord("1"));
  a.SetPayload("y", absl::Cord("2"));
  b.SetPayload("y", absl::Cord("2"));
  EXPECT_NE(a, b);
  b.SetPayload("x", absl::Cord("1"));
  EXPECT_EQ(a, b);
  // A code-only error differs from one with a message.
  EXPECT_NE(Status(absl::StatusCode::kInternal, ""), Status(absl::StatusCode::kInternal, "m"));
  // Raw codes that report the same code still differ.
  EXPECT_NE(Status(static_cast<absl::StatusCode>(20), "m"), Status(absl::StatusCode::kUnknown, "m"));
}

TEST(StatusTest, MovedFromReadsAsInternal) {
  Status a(absl::StatusCode::kNotFound, "x");
  Status b = std::move(a);
  EXPECT_EQ(b.code(), absl::StatusCode::kNotFound);
  EXPECT_EQ(a.code(), absl::StatusCode::kInternal);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(a.message(), "Status accessed after move.");
}

TEST(StatusTest, ConvertsToAndFromAbslAtEdges) {
  Status s = InvalidArgumentError("bad");
  ASSERT_EQ(s.GetSourceLocations().size(), 1u);
  EXPECT_EQ(std::string(s.GetSourceLocations()[0].file_name()), __FILE__);

  absl::Status plain = s;
  EXPECT_EQ(plain, absl::InvalidArgumentError("bad"));
  Status back = plain;
  EXPECT_EQ(back, s);
  EXPECT_TRUE(back.GetSourceLocations().empty());
  EXPECT_TRUE(Status(absl::OkStatus()).ok());
}

TEST(StatusTest, FactoriesUseTheirCodes) {
  EXPECT_EQ(CancelledError("m").code(), absl::StatusCode::kCancelled);
  EXPECT_EQ(DataLossError("m").code(), absl::StatusCode::kDataLoss);
  EXPECT_EQ(UnauthenticatedError("m").code(), absl::StatusCode::kUnauthenticated);
  EXPECT_TRUE(OkStatus().ok());
}

}  // namespace
}  // namespace util
