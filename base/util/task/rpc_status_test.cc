#include "base/util/task/rpc_status.h"

#include <gtest/gtest.h>

#include "base/util/task/error_space.h"
#include "protos/rpc/status.pb.h"

namespace util {
namespace {

// Code 1 maps to OK canonically: a space that treats it as a soft failure.
struct RpcSpace : ErrorSpaceImpl<RpcSpace> {
  static std::string_view SpaceName() { return "rpc_space"; }
  static std::string CodeToString(int code) { return code == 1 ? "soft" : "hard"; }
  static absl::StatusCode CanonicalCode(int code) {
    return code == 1 ? absl::StatusCode::kOk : absl::StatusCode::kPermissionDenied;
  }
};

TEST(RpcStatusTest, OkSerialisesToNothing) {
  zintra::rpc::Status message = StatusToRpcStatus(Status());
  EXPECT_EQ(message.SerializeAsString(), "");
}

TEST(RpcStatusTest, WireBytesOfCodeMessageAndDetail) {
  Status s(absl::StatusCode::kInvalidArgument, "x");
  s.SetPayload("t/u", absl::Cord("pv"));
  std::string any = std::string("\x0a\x03t/u\x12\x02pv", 9);
  std::string expected = std::string("\x08\x03\x12\x01x\x1a", 6) + static_cast<char>(any.size()) + any;
  EXPECT_EQ(StatusToRpcStatus(s).SerializeAsString(), expected);
}

TEST(RpcStatusTest, CodeZeroComesBackOk) {
  zintra::rpc::Status message;
  message.set_message("text");
  message.add_details()->set_type_url("t/u");
  EXPECT_TRUE(StatusFromRpcStatus(message).ok());
}

TEST(RpcStatusTest, RoundTripKeepsCodeMessagePayloadsAndSpace) {
  Status s = MakeErrorSpaceStatus(ErrorSpace::GetBase<RpcSpace>(), 2, "denied");
  s.SetPayload("type.example/extra", absl::Cord("e"));
  zintra::rpc::Status wire;
  ASSERT_TRUE(wire.ParseFromString(StatusToRpcStatus(s).SerializeAsString()));
  Status back = StatusFromRpcStatus(wire, SourceLocation(3, "rpc/site.cc"));
  EXPECT_EQ(back, s);
  ErrorSpaceAndCode sc = GetErrorSpaceAndCode(back);
  EXPECT_EQ(sc.space(), ErrorSpace::GetBase<RpcSpace>());
  EXPECT_EQ(sc.code(), 2);
  ASSERT_EQ(back.GetSourceLocations().size(), 1u);
  EXPECT_EQ(back.GetSourceLocations()[0].line(), 3);
}

TEST(RpcStatusTest, RawCodeAndDuplicateDetails) {
  zintra::rpc::Status message;
  message.set_code(20);
  message.set_message("m");
  for (const char* value : {"first", "second"}) {
    auto* detail = message.add_details();
    detail->set_type_url("t/u");
    detail->set_value(value);
  }
  Status s = StatusFromRpcStatus(message);
  EXPECT_EQ(s.raw_code(), 20);
  EXPECT_EQ(s.code(), absl::StatusCode::kUnknown);
  EXPECT_EQ(std::string(*s.GetPayload("t/u")), "second");
}

// A space failure whose canonical mapping is OK must stay a failure across
// the wire.
TEST(RpcStatusTest, SoftSpaceFailureNeverTurnsIntoOk) {
  for (const char* text : {"soft failure", ""}) {
    Status s = MakeErrorSpaceStatus(ErrorSpace::GetBase<RpcSpace>(), 1, text);
    zintra::rpc::Status message = StatusToRpcStatus(s);
    EXPECT_EQ(message.code(), 2);
    Status back = StatusFromRpcStatus(message);
    EXPECT_FALSE(back.ok());
    EXPECT_EQ(back.message(), text);
    EXPECT_EQ(GetErrorSpaceAndCode(back).code(), 1);
  }
}

TEST(RpcStatusTest, MergeKeepsSetValues) {
  zintra::rpc::Status target;
  target.set_code(5);
  target.set_message("old");
  zintra::rpc::Status other;
  other.add_details()->set_type_url("t/u");
  target.MergeFrom(other);
  EXPECT_EQ(target.code(), 5);
  EXPECT_EQ(target.message(), "old");
  EXPECT_EQ(target.details_size(), 1);
}

}  // namespace
}  // namespace util
