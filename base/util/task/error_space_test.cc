#include "base/util/task/error_space.h"

#include <gtest/gtest.h>

#include "absl/strings/escaping.h"
#include "base/util/task/error_space_registry.h"

namespace util {
namespace {

constexpr char kFile[] = "space/site.cc";

// Codes 1..3; code 3 is a "soft" code whose canonical mapping is OK.
struct TestSpace : ErrorSpaceImpl<TestSpace> {
  static std::string_view SpaceName() { return "test_space"; }
  static std::string CodeToString(int code) {
    switch (code) {
      case 1:
        return "broken";
      case 2:
        return "missing";
      case 3:
        return "soft";
    }
    return "code " + std::to_string(code);
  }
  static absl::StatusCode CanonicalCode(int code) {
    switch (code) {
      case 1:
        return absl::StatusCode::kInternal;
      case 2:
        return absl::StatusCode::kNotFound;
    }
    return absl::StatusCode::kOk;
  }
};

const ErrorSpace* Space() { return ErrorSpace::GetBase<TestSpace>(); }

std::string Bytes(const Status& s, std::string_view url) { return std::string(*s.GetPayload(url)); }

TEST(ErrorSpaceTest, StaticRegistrationIsFoundByName) {
  EXPECT_EQ(ErrorSpace::Find("test_space"), Space());
  EXPECT_EQ(ErrorSpace::Find("generic"), ErrorSpace::GetBase<GenericErrorSpace>());
  EXPECT_EQ(ErrorSpace::Find("no such space"), nullptr);
}

TEST(ErrorSpaceTest, GenericCodeTexts) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {{0, "OK"},   {3, "invalid_argument"}, {16, "unauthenticated"}, {20, "unknown"},
               {17, "17"},  {19, "19"},              {21, "21"},              {-1, "-1"}};
  const ErrorSpace* generic = ErrorSpace::GetBase<GenericErrorSpace>();
  for (const Case& c : cases) EXPECT_EQ(generic->String(c.code), c.text) << c.code;
  EXPECT_EQ(generic->CanonicalCode(16), absl::StatusCode::kUnauthenticated);
  EXPECT_EQ(generic->CanonicalCode(17), absl::StatusCode::kUnknown);
  EXPECT_EQ(generic->CanonicalCode(-4), absl::StatusCode::kUnknown);
}

TEST(ErrorSpaceTest, SpaceStatusCarriesPayloadAndCanonicalCode) {
  Status s = MakeErrorSpaceStatus(Space(), 2, "x", std::nullopt, SourceLocation(4, kFile));
  EXPECT_EQ(s.code(), absl::StatusCode::kNotFound);
  EXPECT_EQ(s.message(), "x");
  EXPECT_EQ(Bytes(s, status_internal::kErrorSpaceUrl), std::string("\x08\x02\x12\x0atest_space", 14));
  EXPECT_EQ(s.GetSourceLocations().size(), 1u);

  ErrorSpaceAndCode sc = GetErrorSpaceAndCode(s);
  EXPECT_EQ(sc.space(), Space());
  EXPECT_EQ(sc.code(), 2);
  EXPECT_EQ(ErrorSpaceStatusToString(s), "test_space::missing: x");
  // The payload printer names the space in the ordinary text form.
  EXPECT_EQ(s.ToString(), "NOT_FOUND: x [type.googleapis.com/util.ErrorSpacePayload='test_space::missing']");
}

TEST(ErrorSpaceTest, PayloadUrlHasTheStandardPrefix) {
  EXPECT_EQ(status_internal::kErrorSpaceUrl.size(), 42u);
  EXPECT_EQ(status_internal::kErrorSpaceUrl.substr(0, 20), "type.googleapis.com/");
}

TEST(ErrorSpaceTest, ExplicitCanonicalCodeWins) {
  Status s = MakeErrorSpaceStatus(Space(), 1, "x", absl::StatusCode::kAborted);
  EXPECT_EQ(s.code(), absl::StatusCode::kAborted);
  EXPECT_EQ(GetErrorSpaceAndCode(s).code(), 1);
}

TEST(ErrorSpaceTest, CodeZeroAndGenericSpaceGivePlainStatus) {
  EXPECT_TRUE(MakeErrorSpaceStatus(Space(), 0, "x").ok());
  Status plain = MakeErrorSpaceStatus(ErrorSpace::GetBase<GenericErrorSpace>(), 5, "x");
  EXPECT_EQ(plain.code(), absl::StatusCode::kNotFound);
  EXPECT_FALSE(plain.GetPayload(status_internal::kErrorSpaceUrl).has_value());
  EXPECT_EQ(ErrorSpaceStatusToString(plain), "generic::not_found: x");
}

// A failure whose space maps it to OK must not read as success.
TEST(ErrorSpaceTest, FailureNeverReportsCanonicalOk) {
  for (std::optional<absl::StatusCode> canonical : {std::optional<absl::StatusCode>(), std::optional(absl::StatusCode::kOk)}) {
    Status s = MakeErrorSpaceStatus(Space(), canonical ? 1 : 3, "quiet", canonical);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.code(), absl::StatusCode::kUnknown);
    EXPECT_EQ(s.message(), "quiet");
    EXPECT_EQ(GetErrorSpaceAndCode(s).space(), Space());
  }
  Status soft = MakeErrorSpaceStatus(Space(), 3, "");
  EXPECT_FALSE(soft.ok());
  EXPECT_EQ(ErrorSpaceStatusToString(soft), "test_space::soft: ");
}

TEST(ErrorSpaceTest, NegativeCodeTakesFiveVarintBytes) {
  Status s = MakeErrorSpaceStatus(Space(), -1, "x", absl::StatusCode::kInternal);
  EXPECT_EQ(Bytes(s, status_internal::kErrorSpaceUrl), std::string("\x08\xff\xff\xff\xff\x0f\x12\x0atest_space", 18));
  EXPECT_EQ(GetErrorSpaceAndCode(s).code(), -1);
}

TEST(ErrorSpaceTest, PayloadParsingIsStrict) {
  struct Case {
    std::string bytes;
    bool parses;
  } cases[] = {
      {std::string("\x08\x03\x12\x01z", 5), true},
      {std::string("\x12\x01z\x08\x03", 5), true},                   // either order
      {std::string("\x08\x03\x12\x01z\x08\x04", 7), true},           // later field wins
      {std::string("\x08\x03", 2), false},                           // only field 1
      {std::string("\x08\x03\x12\x01z\x18\x01", 7), false},          // extra field 3
      {std::string("\x08\x03\x12\x05z", 5), false},                  // truncated name
      {std::string("\x08\x83", 2), false},                           // truncated varint
      {std::string("\x08\x03\x12\xff\xff\xff\xff\x1f", 8), false},   // length past 32 bits
      {std::string(), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(status_internal::ParseErrorSpacePayload(c.bytes).has_value(), c.parses) << absl::CHexEscape(c.bytes);
  }
  EXPECT_EQ(status_internal::ParseErrorSpacePayload(std::string("\x08\x03\x12\x01z\x08\x04", 7))->code, 4);

  Status s(absl::StatusCode::kInternal, "m");
  s.SetPayload(status_internal::kErrorSpaceUrl, absl::Cord(std::string("\x08\x03", 2)));
  ErrorSpaceAndCode sc = GetErrorSpaceAndCode(s);
  EXPECT_EQ(sc.space(), ErrorSpace::GetBase<GenericErrorSpace>());
  EXPECT_EQ(sc.code(), 13);
}

TEST(ErrorSpaceTest, UnregisteredSpaceSurvivesRebuildAndPrintsItsName) {
  Status s(absl::StatusCode::kInternal, "m");
  s.SetPayload(status_internal::kErrorSpaceUrl, absl::Cord(status_internal::EncodeErrorSpacePayload(9, "elsewhere")));
  EXPECT_EQ(GetErrorSpaceAndCode(s).space(), nullptr);
  EXPECT_EQ(ErrorSpaceStatusToString(s), "elsewhere::9: m");
  Status annotated = AnnotateStatus(s, "more");
  EXPECT_EQ(annotated.code(), absl::StatusCode::kInternal);
  EXPECT_EQ(annotated.message(), "m; more");
  EXPECT_EQ(GetErrorSpaceAndCode(annotated).space_name(), "elsewhere");
  EXPECT_EQ(GetErrorSpaceAndCode(annotated).code(), 9);
}

TEST(ErrorSpaceTest, SpaceTextSkipsSpaceAndReservedPayloads) {
  Status s = MakeErrorSpaceStatus(Space(), 1, "m");
  s.SetPayload(status_internal::kMessageSetUrl, absl::Cord("ignored"));
  s.SetPayload("type.example/extra", absl::Cord("\x02"));
  EXPECT_EQ(ErrorSpaceStatusToString(s), "test_space::broken: m [type.example/extra='\\x02']");
  EXPECT_EQ(ErrorSpaceStatusToString(Status()), "OK");
}

TEST(ErrorSpaceTest, AnnotateJoinsMessagesAndKeepsEverything) {
  Status s = MakeErrorSpaceStatus(Space(), 2, "a", std::nullopt, SourceLocation(1, kFile));
  s.SetPayload("type.example/p", absl::Cord("v"));
  s.AddSourceLocation(SourceLocation(2, kFile));

  Status annotated = AnnotateStatus(s, "b");
  EXPECT_EQ(annotated.message(), "a; b");
  EXPECT_EQ(annotated.code(), absl::StatusCode::kNotFound);
  EXPECT_EQ(GetErrorSpaceAndCode(annotated).code(), 2);
  EXPECT_EQ(std::string(*annotated.GetPayload("type.example/p")), "v");
  EXPECT_EQ(annotated.GetSourceLocations(), s.GetSourceLocations());

  EXPECT_EQ(AnnotateStatus(Status(absl::StatusCode::kInternal, ""), "b").message(), "b");
  EXPECT_EQ(AnnotateStatus(s, "").message(), "a");
  EXPECT_TRUE(AnnotateStatus(Status(), "b").ok());
  // A raw code beyond the canonical range survives.
  EXPECT_EQ(AnnotateStatus(Status(static_cast<absl::StatusCode>(42), "a"), "b").raw_code(), 42);
}

TEST(ErrorSpaceTest, RebuildingAFailureNeverGivesOk) {
  // A payload claiming space code 0 on a failure.
  Status s(absl::StatusCode::kNotFound, "m");
  s.SetPayload(status_internal::kErrorSpaceUrl, absl::Cord(status_internal::EncodeErrorSpacePayload(0, "test_space")));
  Status renamed = StatusWithNewMessage(s, "n");
  EXPECT_FALSE(renamed.ok());
  EXPECT_EQ(renamed.message(), "n");

  Status moved = StatusWithErrorSpaceCode(MakeErrorSpaceStatus(Space(), 1, "m"), Space(), 0);
  EXPECT_FALSE(moved.ok());
  EXPECT_EQ(moved.code(), absl::StatusCode::kUnknown);
}

TEST(ErrorSpaceTest, StatusWithErrorSpaceCodeMovesPlainStatusIntoSpace) {
  Status plain(absl::StatusCode::kInternal, "m", SourceLocation(1, kFile));
  plain.SetPayload("type.example/p", absl::Cord("v"));
  Status moved = StatusWithErrorSpaceCode(plain, Space(), 2);
  EXPECT_EQ(moved.code(), absl::StatusCode::kNotFound);
  EXPECT_EQ(moved.message(), "m");
  EXPECT_EQ(GetErrorSpaceAndCode(moved).space(), Space());
  EXPECT_TRUE(moved.GetPayload("type.example/p").has_value());
  EXPECT_EQ(moved.GetSourceLocations().size(), 1u);
}

// The registry's table behaviour, on private registries.
// Plain records, so that they stay out of the process-wide registry.
std::string_view OtherName(const ErrorSpace*) { return "test_space"; }
std::string_view LateName(const ErrorSpace*) { return "late"; }
std::string AnyText(const ErrorSpace*, int) { return "text"; }
absl::StatusCode AnyCanonical(const ErrorSpace*, int) { return absl::StatusCode::kInternal; }
constexpr ErrorSpace kOtherSpace(&OtherName, &AnyText, &AnyCanonical);
constexpr ErrorSpace kLateSpace(&LateName, &AnyText, &AnyCanonical);
const ErrorSpace* OtherSpace() { return &kOtherSpace; }
const ErrorSpace* LateSpace() { return &kLateSpace; }

TEST(ErrorSpaceRegistryTest, LastRegisteredBeforeFirstLookupWins) {
  internal_status::ErrorSpaceRegistry registry;
  registry.Register(&ErrorSpace::GetBase<TestSpace>);
  registry.Register(&OtherSpace);
  EXPECT_EQ(registry.Find("test_space"), OtherSpace());
}

TEST(ErrorSpaceRegistryTest, LateRegistrationGoesToLateTableButMainTableWins) {
  internal_status::ErrorSpaceRegistry registry;
  registry.Register(&ErrorSpace::GetBase<TestSpace>);
  EXPECT_EQ(registry.Find("late"), nullptr);  // builds the main table
  registry.Register(&LateSpace);
  registry.Register(&OtherSpace);
  EXPECT_EQ(registry.Find("late"), LateSpace());
  EXPECT_EQ(registry.Find("test_space"), ErrorSpace::GetBase<TestSpace>());
}

TEST(ErrorSpaceRegistryTest, GenericIsNeverStored) {
  internal_status::ErrorSpaceRegistry registry;
  registry.Register(&ErrorSpace::GetBase<GenericErrorSpace>);
  EXPECT_EQ(registry.Find("generic"), ErrorSpace::GetBase<GenericErrorSpace>());
  EXPECT_EQ(registry.Find("test_space"), nullptr);
}

}  // namespace
}  // namespace util
