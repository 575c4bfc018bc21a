#pragma once

// The generated gRPC stubs behind the meetings-API stub objects. Heavy:
// include only where calls are made.

#include <grpcpp/grpcpp.h>

#include <memory>
#include <string>

#include "orvandakit/Services/MeetingSpaceService/WDFMeetingsAPIServiceFactories.h"
#include "protos/wire/zintra/rtc/meetings/v1/abuse.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.grpc.pb.h"

namespace meeting_space_deps {

// A stub of |Service| on a TLS channel to "host:443".
template <typename Service, typename Base>
class FEKGrpcStub final : public Base {
 public:
  explicit FEKGrpcStub(std::string host)
      : host_(std::move(host)),
        channel_(grpc::CreateChannel(target(), grpc::SslCredentials(grpc::SslCredentialsOptions()))),
        stub_(Service::NewStub(channel_)) {}

  const std::string& host() const override { return host_; }
  std::string target() const override { return host_ + ":443"; }
  typename Service::Stub& stub() { return *stub_; }
  const std::shared_ptr<grpc::Channel>& channel() const { return channel_; }

 private:
  const std::string host_;
  const std::shared_ptr<grpc::Channel> channel_;
  const std::unique_ptr<typename Service::Stub> stub_;
};

using FEKMediaSessionServiceStub = FEKGrpcStub<zintra::rtc::meetings::v1::MediaSessionService, FEKMediaSessionService>;
using FEKMeetingAbuseServiceStub = FEKGrpcStub<zintra::rtc::meetings::v1::MeetingAbuseService, FEKMeetingAbuseService>;
using FEKMeetingSpaceServiceStub = FEKGrpcStub<zintra::rtc::meetings::v1::MeetingSpaceService, FEKMeetingSpaceService>;

}  // namespace meeting_space_deps
