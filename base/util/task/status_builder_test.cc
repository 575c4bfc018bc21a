#include "base/util/task/status_builder.h"

#include <gtest/gtest.h>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "base/util/task/error_space.h"
#include "base/util/task/verbose_logging.h"
#include "platform/dispatch/Clock.h"

namespace util {
namespace {

struct BuilderSpace : ErrorSpaceImpl<BuilderSpace> {
  static std::string_view SpaceName() { return "builder_space"; }
  static std::string CodeToString(int code) { return "code" + std::to_string(code); }
  static absl::StatusCode CanonicalCode(int) { return absl::StatusCode::kDataLoss; }
};

Status Convert(StatusBuilder builder) { return builder; }

// Rate-limited logging keeps state per call site for the life of the process.
class StatusBuilderRateTest : public ::testing::Test {
 protected:
  void SetUp() override { internal_status::ResetStatusBuilderLogStateForTesting(); }
};

std::optional<int64_t> SeverityOf(const EUKLogMessage& message) {
  const EUKLogMetadataValue* value = message.logMetadata()->propertyForKey(kStatusBuilderSeverityKey);
  if (value == nullptr) return std::nullopt;
  return std::get<EUKNumber>(*value).int64Value();
}

TEST(StatusBuilderTest, OkPassesThroughUntouchedAndUnlogged) {
  RecordingSyncLogger sink;
  Status s = StatusBuilder(Status(), SourceLocation(1, "builder/ok.cc"))
             << "text" << 5;
  EXPECT_TRUE(s.ok());
  StatusBuilder logged(Status(), SourceLocation(2, "builder/ok.cc"));
  logged.LogAt(absl::LogSeverity::kError).ToLogSink(&sink, false) << "x";
  EXPECT_TRUE(logged.ok());
  EXPECT_TRUE(Status(logged).ok());
  EXPECT_EQ(sink.count(), 0u);
}

TEST(StatusBuilderTest, PerCodeBuilderRecordsOnlyItsOwnSite) {
  SourceLocation site(42, "builder/per_code.cc");
  Status s = InvalidArgumentErrorBuilder(site) << "bad value " << 7;
  EXPECT_EQ(s.code(), absl::StatusCode::kInvalidArgument);
  EXPECT_EQ(s.message(), "bad value 7");
  ASSERT_EQ(s.GetSourceLocations().size(), 1u);
  EXPECT_EQ(s.GetSourceLocations()[0], site);

  Status bare = InvalidArgumentErrorBuilder(site);
  EXPECT_EQ(bare.code(), absl::StatusCode::kInvalidArgument);
  EXPECT_EQ(bare.message(), "");
  EXPECT_TRUE(bare.GetSourceLocations().empty());

  struct {
    StatusBuilder builder;
    absl::StatusCode code;
  } cases[] = {{AlreadyExistsErrorBuilder(), absl::StatusCode::kAlreadyExists},
               {FailedPreconditionErrorBuilder(), absl::StatusCode::kFailedPrecondition},
               {InternalErrorBuilder(), absl::StatusCode::kInternal},
               {NotFoundErrorBuilder(), absl::StatusCode::kNotFound},
               {UnavailableErrorBuilder(), absl::StatusCode::kUnavailable},
               {UnimplementedErrorBuilder(), absl::StatusCode::kUnimplemented},
               {UnknownErrorBuilder(), absl::StatusCode::kUnknown}};
  for (auto& c : cases) EXPECT_EQ(Status(c.builder).code(), c.code);
}

TEST(StatusBuilderTest, JoinStyles) {
  Status base(absl::StatusCode::kInternal, "a", SourceLocation(1, "builder/join.cc"));
  EXPECT_EQ(Convert(StatusBuilder(base) << "b").message(), "a; b");
  EXPECT_EQ(Convert(StatusBuilder(base).AppendMessages() << "b").message(), "ab");
  EXPECT_EQ(Convert(StatusBuilder(base).PrependMessages() << "b").message(), "ba");
  EXPECT_EQ(Convert(StatusBuilder(base)).message(), "a");
  // Annotating an empty message gives the streamed text alone.
  EXPECT_EQ(Convert(StatusBuilder(Status(absl::StatusCode::kInternal, "")) << "b").message(), "b");
}

TEST(StatusBuilderTest, SpaceCodeAndTraceSurviveEveryJoinStyle) {
  Status base = MakeErrorSpaceStatus(ErrorSpace::GetBase<BuilderSpace>(), 7, "a", std::nullopt,
                                     SourceLocation(1, "builder/space.cc"));
  base.SetPayload("type.example/p", absl::Cord("v"));
  for (int style = 0; style < 3; ++style) {
    StatusBuilder builder(base, SourceLocation(9, "builder/space.cc"));
    if (style == 1) builder.AppendMessages();
    if (style == 2) builder.PrependMessages();
    Status s = builder << "b";
    EXPECT_EQ(s.code(), absl::StatusCode::kDataLoss);
    ErrorSpaceAndCode sc = GetErrorSpaceAndCode(s);
    EXPECT_EQ(sc.space(), ErrorSpace::GetBase<BuilderSpace>());
    EXPECT_EQ(sc.code(), 7);
    EXPECT_TRUE(s.GetPayload("type.example/p").has_value());
    ASSERT_EQ(s.GetSourceLocations().size(), 2u);
    EXPECT_EQ(s.GetSourceLocations()[1].line(), 9);
  }
}

TEST(StatusBuilderTest, ConvertingTwiceGivesOkTheSecondTime) {
  StatusBuilder builder(Status(absl::StatusCode::kInternal, "a"));
  EXPECT_FALSE(Status(builder).ok());
  EXPECT_TRUE(Status(builder).ok());
}

TEST(StatusBuilderTest, CopyHasItsOwnStream) {
  StatusBuilder first(Status(absl::StatusCode::kInternal, "a"));
  first << "x";
  StatusBuilder second = first;
  second << "y";
  first << "z";
  EXPECT_EQ(Status(first).message(), "a; xz");
  EXPECT_EQ(Status(second).message(), "a; xy");
}

TEST(StatusBuilderTest, LogLineHasFullTextSeverityAndSite) {
  RecordingSyncLogger sink;
  SourceLocation site(77, "builder/log_line.cc");
  Status s = StatusBuilder(Status(absl::StatusCode::kNotFound, "gone", SourceLocation(5, "builder/origin.cc")), site)
                 .LogAt(absl::LogSeverity::kWarning)
                 .ToLogSink(&sink, false)
             << "x";
  ASSERT_EQ(sink.count(), 1u);
  auto message = sink.messages()[0];
  // The logged text is the joined status before the builder's own site is added.
  Status expected(absl::StatusCode::kNotFound, "gone; x", SourceLocation(5, "builder/origin.cc"));
  EXPECT_EQ(*message->formattedString(), expected.ToString(kWithEverything));
  EXPECT_EQ(*message->file(), "builder/log_line.cc");
  EXPECT_EQ(message->line(), 77u);
  EXPECT_EQ(SeverityOf(*message), 1);
  EXPECT_EQ(s.GetSourceLocations().size(), 2u);
}

TEST(StatusBuilderTest, SeverityIsNormalised) {
  struct {
    int given;
    int logged;
    uint64_t level;
  } cases[] = {{7, 2, EUKLogLevelError}, {-1, 0, EUKLogLevelInfo}, {0, 0, EUKLogLevelInfo}, {2, 2, EUKLogLevelError}};
  for (auto& c : cases) {
    RecordingSyncLogger sink;
    Status s = StatusBuilder(Status(absl::StatusCode::kInternal, "m"), SourceLocation(1, "builder/severity.cc"))
                   .LogAt(static_cast<absl::LogSeverity>(c.given))
                   .ToLogSink(&sink, false);
    ASSERT_EQ(sink.count(), 1u) << c.given;
    EXPECT_EQ(SeverityOf(*sink.messages()[0]), c.logged) << c.given;
    EXPECT_EQ(sink.messages()[0]->level(), c.level) << c.given;
  }
}

TEST(StatusBuilderTest, SinkAlsoSendsToTheSharedLog) {
  auto shared = std::make_shared<RecordingSyncLogger>();
  EUKLogMultiplexer::sharedInstance()->addSyncLogger(shared);
  RecordingSyncLogger sink;
  Status also = StatusBuilder(Status(absl::StatusCode::kInternal, "also", SourceLocation::DoNotRecord()), SourceLocation(1, "builder/sink.cc"))
                    .LogAt(absl::LogSeverity::kError)
                    .ToLogSink(&sink, true);
  Status only = StatusBuilder(Status(absl::StatusCode::kInternal, "only", SourceLocation::DoNotRecord()), SourceLocation(2, "builder/sink.cc"))
                    .LogAt(absl::LogSeverity::kError)
                    .ToLogSink(&sink, false);
  Status plain = StatusBuilder(Status(absl::StatusCode::kInternal, "plain", SourceLocation::DoNotRecord()), SourceLocation(3, "builder/sink.cc"))
                     .LogAt(absl::LogSeverity::kError);
  EUKLogMultiplexer::sharedInstance()->removeSyncLogger(shared);

  EXPECT_EQ(sink.count(), 2u);
  std::vector<std::string> sharedTexts;
  for (auto& m : shared->messages()) {
    if (m->file() && *m->file() == "builder/sink.cc") sharedTexts.push_back(*m->formattedString());
  }
  EXPECT_EQ(sharedTexts, (std::vector<std::string>{"INTERNAL: also", "INTERNAL: plain"}));
}

TEST_F(StatusBuilderRateTest, EveryNthLogsFirstThenEveryNth) {
  for (int n : {3, 0}) {
    RecordingSyncLogger sink;
    const char* file = n == 3 ? "builder/every_3.cc" : "builder/every_0.cc";
    std::vector<int> logged;
    for (int i = 1; i <= 7; ++i) {
      size_t before = sink.count();
      Status s = StatusBuilder(Status(absl::StatusCode::kInternal, "m"), SourceLocation(10, file))
                     .LogEveryNth(absl::LogSeverity::kInfo, n)
                     .ToLogSink(&sink, false);
      if (sink.count() > before) logged.push_back(i);
    }
    EXPECT_EQ(logged, n == 3 ? std::vector<int>({1, 4, 7}) : std::vector<int>({1})) << n;
  }
}

TEST_F(StatusBuilderRateTest, EveryNthCountsSitesApart) {
  RecordingSyncLogger sink;
  for (int line : {1, 2, 1, 2}) {
    Status s = StatusBuilder(Status(absl::StatusCode::kInternal, "m"), SourceLocation(line, "builder/sites.cc"))
                   .LogEveryNth(absl::LogSeverity::kInfo, 2)
                   .ToLogSink(&sink, false);
  }
  EXPECT_EQ(sink.count(), 2u);
}

TEST_F(StatusBuilderRateTest, AtMostEveryPeriod) {
  platform::dispatch::ScopedManualClock clock;
  RecordingSyncLogger sink;
  auto convert = [&] {
    Status s = StatusBuilder(Status(absl::StatusCode::kInternal, "m"), SourceLocation(1, "builder/period.cc"))
                   .LogAtMostEvery(absl::LogSeverity::kInfo, absl::Seconds(10))
                   .ToLogSink(&sink, false);
    return sink.count();
  };
  EXPECT_EQ(convert(), 1u);
  EXPECT_EQ(convert(), 1u);
  clock->advance(std::chrono::seconds(9));
  EXPECT_EQ(convert(), 1u);
  clock->advance(std::chrono::seconds(1));
  EXPECT_EQ(convert(), 2u);
  EXPECT_EQ(convert(), 2u);
}

TEST(StatusBuilderTest, VerboseLogsOnlyAtEnabledLevels) {
  SetVerboseLoggingLevel("verbose_two", 2);
  RecordingSyncLogger sink;
  for (int level : {0, 2, 3}) {
    Status s = StatusBuilder(Status(absl::StatusCode::kInternal, "m"), SourceLocation(level, "builder/verbose_two.cc"))
                   .LogVerbose(level)
                   .ToLogSink(&sink, false);
  }
  // Files without a setting use the default level 0.
  Status s = StatusBuilder(Status(absl::StatusCode::kInternal, "m"), SourceLocation(1, "builder/verbose_none.cc"))
                 .LogVerbose(1)
                 .ToLogSink(&sink, false);
  ASSERT_EQ(sink.count(), 2u);
  const EUKLogMetadataValue* level = sink.messages()[1]->logMetadata()->propertyForKey(kStatusBuilderVerboseLevelKey);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(std::get<EUKNumber>(*level).int64Value(), 2);
  EXPECT_EQ(sink.messages()[1]->level(), EUKLogLevelInfo);
}

TEST(StatusBuilderTest, StackTraceFollowsTheText) {
  RecordingSyncLogger sink;
  Status s = StatusBuilder(Status(absl::StatusCode::kInternal, "m"), SourceLocation(1, "builder/stack.cc"))
                 .LogAt(absl::LogSeverity::kInfo)
                 .WithStackTrace()
                 .ToLogSink(&sink, false);
  ASSERT_EQ(sink.count(), 1u);
  const std::string& text = *sink.messages()[0]->formattedString();
  EXPECT_EQ(text.rfind("INTERNAL: m\n", 0), 0u);
  EXPECT_GT(text.size(), std::string("INTERNAL: m\n").size());
}

TEST(StatusBuilderDeathTest, FatalEndsTheProcess) {
  EXPECT_DEATH(
      {
        Status s = StatusBuilder(Status(absl::StatusCode::kInternal, "fatal one"), SourceLocation(1, "builder/fatal.cc"))
                       .LogAt(absl::LogSeverity::kFatal);
      },
      "INTERNAL: fatal one");
}

}  // namespace
}  // namespace util
