// Reading error details from the trailers of a failed meetings API call.

#include <gtest/gtest.h>
#include <grpcpp/grpcpp.h>

#include <map>
#include <memory>
#include <string>

#include "protos/wire/logic/meetings_error_details.h"
#include "protos/wire/logic/meetings_test_bytes.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.grpc.pb.h"

namespace meetings {
namespace {

using testing::bytes;

TEST(MeetingsErrorDetails, ReadsFromTrailerTable) {
  struct Case {
    const char* name;
    bool hasTrailers;
    std::multimap<std::string, std::string> trailers;
    ErrorDetailsSource source;
    v1::ErrorDetails::ErrorCodeCase member;
  };
  const std::string key = kErrorDetailsTrailerKey;
  const Case cases[] = {
      {"no trailers", false, {}, ErrorDetailsSource::kNoTrailers, v1::ErrorDetails::ERROR_CODE_NOT_SET},
      {"empty trailers", true, {}, ErrorDetailsSource::kNoTrailers, v1::ErrorDetails::ERROR_CODE_NOT_SET},
      {"other keys only", true, {{"grpc-status-details-bin", bytes("10 02")}}, ErrorDetailsSource::kAbsent,
       v1::ErrorDetails::ERROR_CODE_NOT_SET},
      {"resolve error", true, {{key, bytes("10 02")}}, ErrorDetailsSource::kFound,
       v1::ErrorDetails::kResolveMeetingError},
      {"empty value is empty details", true, {{key, ""}}, ErrorDetailsSource::kFound,
       v1::ErrorDetails::ERROR_CODE_NOT_SET},
      {"first of repeated values", true, {{key, bytes("08 05")}, {key, bytes("10 02")}},
       ErrorDetailsSource::kFound, v1::ErrorDetails::kCreateMeetingDeviceError},
      {"invalid tag", true, {{key, bytes("ff ff ff ff ff ff ff ff ff ff")}}, ErrorDetailsSource::kMalformed,
       v1::ErrorDetails::ERROR_CODE_NOT_SET},
      {"truncated varint", true, {{key, bytes("10 ff")}}, ErrorDetailsSource::kMalformed,
       v1::ErrorDetails::ERROR_CODE_NOT_SET},
      {"length past the end", true, {{key, bytes("0a 05 61")}}, ErrorDetailsSource::kMalformed,
       v1::ErrorDetails::ERROR_CODE_NOT_SET},
      {"field number zero", true, {{key, bytes("00 01")}}, ErrorDetailsSource::kMalformed,
       v1::ErrorDetails::ERROR_CODE_NOT_SET},
      {"base64 text instead of bytes", true, {{key, "EAI="}}, ErrorDetailsSource::kMalformed,
       v1::ErrorDetails::ERROR_CODE_NOT_SET},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorDetailsReading reading = readErrorDetails(c.hasTrailers ? &c.trailers : nullptr);
    EXPECT_EQ(reading.source, c.source);
    EXPECT_EQ(reading.details.error_code_case(), c.member);
    EXPECT_EQ(reading.error.empty(), c.source != ErrorDetailsSource::kMalformed);
    if (!reading.found()) {
      // Every member reads as its enum's 0 value.
      EXPECT_EQ(reading.details.resolve_meeting_error(), 0);
      EXPECT_EQ(reading.details.sync_meeting_space_error(), 0);
    }
  }
}

TEST(MeetingsErrorDetails, UnrecognisedCodeMatchesNoNamedCase) {
  ErrorDetailsReading reading = parseErrorDetails(bytes("10 04"));
  ASSERT_TRUE(reading.found());
  EXPECT_EQ(reading.details.resolve_meeting_error(), 4);
  EXPECT_FALSE(v1::ResolveMeetingErrorCode_IsValid(reading.details.resolve_meeting_error()));
}

TEST(MeetingsErrorDetails, ConferenceGoneNeedsFailedPrecondition) {
  v1::ErrorDetails gone;
  gone.set_sync_meeting_space_error(v1::SYNC_MEETING_SPACE_COLLECTIONS_CONFERENCE_GONE);
  EXPECT_TRUE(isConferenceGone(9, gone));
  EXPECT_FALSE(isConferenceGone(5, gone));
  EXPECT_FALSE(isConferenceGone(9, v1::ErrorDetails()));
  v1::ErrorDetails other;
  other.set_resolve_meeting_error(static_cast<v1::ResolveMeetingErrorCode>(1));
  EXPECT_FALSE(isConferenceGone(9, other));
}

// A loopback server that fails every call with the trailer value it is given.
class FailingSpaceService final : public v1::MeetingSpaceService::Service {
 public:
  explicit FailingSpaceService(std::string trailerValue) : trailerValue_(std::move(trailerValue)) {}

  grpc::Status ResolveMeetingSpace(grpc::ServerContext* context, const v1::ResolveMeetingSpaceRequest*,
                                   v1::MeetingSpace*) override {
    context->AddTrailingMetadata(kErrorDetailsTrailerKey, trailerValue_);
    return grpc::Status(grpc::StatusCode::NOT_FOUND, "no such meeting");
  }

  grpc::Status SyncMeetingSpaceCollections(grpc::ServerContext* context,
                                           const v1::SyncMeetingSpaceCollectionsRequest*,
                                           v1::SyncMeetingSpaceCollectionsResponse*) override {
    context->AddTrailingMetadata(kErrorDetailsTrailerKey, trailerValue_);
    return grpc::Status(grpc::StatusCode::FAILED_PRECONDITION, "conference gone");
  }

 private:
  std::string trailerValue_;
};

class MeetingsErrorDetailsOverGrpc : public ::testing::Test {
 protected:
  void start(std::string trailerValue) {
    service_ = std::make_unique<FailingSpaceService>(std::move(trailerValue));
    grpc::ServerBuilder builder;
    int port = 0;
    builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &port);
    builder.RegisterService(service_.get());
    server_ = builder.BuildAndStart();
    ASSERT_TRUE(server_);
    ASSERT_GT(port, 0);
    stub_ = v1::MeetingSpaceService::NewStub(
        grpc::CreateChannel("127.0.0.1:" + std::to_string(port), grpc::InsecureChannelCredentials()));
  }

  void TearDown() override {
    if (server_) server_->Shutdown();
  }

  std::unique_ptr<FailingSpaceService> service_;
  std::unique_ptr<grpc::Server> server_;
  std::unique_ptr<v1::MeetingSpaceService::Stub> stub_;
};

TEST_F(MeetingsErrorDetailsOverGrpc, ResolveFailureCarriesTheReason) {
  v1::ErrorDetails sent;
  sent.set_resolve_meeting_error(v1::MEETING_HIDDEN);
  start(sent.SerializeAsString());

  grpc::ClientContext context;
  v1::MeetingSpace space;
  grpc::Status status = stub_->ResolveMeetingSpace(&context, v1::ResolveMeetingSpaceRequest(), &space);
  EXPECT_EQ(status.error_code(), grpc::StatusCode::NOT_FOUND);
  ErrorDetailsReading reading = readErrorDetails(context);
  ASSERT_TRUE(reading.found());
  EXPECT_EQ(reading.details.resolve_meeting_error(), v1::MEETING_HIDDEN);
}

TEST_F(MeetingsErrorDetailsOverGrpc, SyncFailureSaysConferenceGone) {
  v1::ErrorDetails sent;
  sent.set_sync_meeting_space_error(v1::SYNC_MEETING_SPACE_COLLECTIONS_CONFERENCE_GONE);
  start(sent.SerializeAsString());

  grpc::ClientContext context;
  v1::SyncMeetingSpaceCollectionsResponse response;
  grpc::Status status =
      stub_->SyncMeetingSpaceCollections(&context, v1::SyncMeetingSpaceCollectionsRequest(), &response);
  ErrorDetailsReading reading = readErrorDetails(context);
  ASSERT_TRUE(reading.found());
  EXPECT_TRUE(isConferenceGone(status.error_code(), reading.details));
}

TEST_F(MeetingsErrorDetailsOverGrpc, MalformedTrailerGivesAClearError) {
  start(bytes("0a 05 61"));

  grpc::ClientContext context;
  v1::MeetingSpace space;
  grpc::Status status = stub_->ResolveMeetingSpace(&context, v1::ResolveMeetingSpaceRequest(), &space);
  EXPECT_FALSE(status.ok());
  ErrorDetailsReading reading = readErrorDetails(context);
  EXPECT_EQ(reading.source, ErrorDetailsSource::kMalformed);
  EXPECT_NE(reading.error.find("Malformed error details"), std::string::npos);
  EXPECT_EQ(reading.details.resolve_meeting_error(), 0);
}

}  // namespace
}  // namespace meetings
