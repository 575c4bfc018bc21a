#include "voskkit/Signaling/WDFGRPCClientImpl.h"

#include <grpcpp/create_channel.h>
#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/support/byte_buffer.h>
#include <grpcpp/support/channel_arguments.h>

#include <cctype>
#include <chrono>
#include <utility>
#include <vector>

#include "app/Logging/EUKLog.h"
#include "platform/dispatch/DispatchQueue.h"
#include "voskkit/Signaling/WDFGRPCClientStubs.h"

namespace {

constexpr char kWDFClientUserAgentPrefix[] = "Orvanda-Meetings/1";

size_t clientBackEndIndex(WDFBackEnd backEnd) { return static_cast<size_t>(backEnd); }

// The back end a method path belongs to, by its package.
std::optional<WDFBackEnd> clientBackEndForPath(const std::string& path) {
  auto startsWith = [&](const char* prefix) { return path.rfind(prefix, 0) == 0; };
  if (startsWith("/zintra.rtc.meetings.v1.")) return WDFBackEnd::kMeetings;
  if (startsWith("/zintra.rtc.largeaudience.v1.")) return WDFBackEnd::kLAS;
  if (startsWith("/communication.rtctools.proto.")) return WDFBackEnd::kRTCSupport;
  return std::nullopt;
}

std::shared_ptr<grpc::Channel> clientMakeChannel(const std::string& address) {
  grpc::ChannelArguments arguments;
  arguments.SetUserAgentPrefix(kWDFClientUserAgentPrefix);
  std::shared_ptr<grpc::ChannelCredentials> credentials =
      WDFEnvironmentUtil::isLoopbackAddress(address) ? grpc::InsecureChannelCredentials()
                                                     : grpc::SslCredentials(grpc::SslCredentialsOptions());
  return grpc::CreateCustomChannel(address, credentials, arguments);
}

WDFGRPCMetadata clientMetadata(const std::multimap<grpc::string_ref, grpc::string_ref>& in) {
  WDFGRPCMetadata out;
  for (const auto& [key, value] : in) {
    out.emplace(std::string(key.data(), key.size()), std::string(value.data(), value.size()));
  }
  return out;
}

std::string clientLowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class WDFGRPCClientCallImpl : public WDFGRPCCall, public std::enable_shared_from_this<WDFGRPCClientCallImpl> {
 public:
  WDFGRPCClientCallImpl(std::shared_ptr<grpc::Channel> channel, WDFGRPCResponseHandler handler)
      : channel_(std::move(channel)), stub_(channel_), handler_(std::move(handler)) {}

  void start(const std::string& methodPath, const std::string& request, const WDFGRPCCallOptions& options) {
    if (options.oauth2AccessToken) context_.AddMetadata("authorization", "Bearer " + *options.oauth2AccessToken);
    for (const auto& [key, value] : options.requestHeaders) context_.AddMetadata(clientLowerCase(key), value);
    if (options.timeoutSeconds > 0) {
      context_.set_deadline(std::chrono::system_clock::now() +
                            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                std::chrono::duration<double>(options.timeoutSeconds)));
    }
    grpc::Slice slice(request);
    request_ = grpc::ByteBuffer(&slice, 1);
    std::shared_ptr<WDFGRPCClientCallImpl> self = shared_from_this();
    stub_.UnaryCall(&context_, methodPath, grpc::StubOptions(), &request_, &response_,
                    [self](grpc::Status status) mutable { self->finishOnTransportThread(std::move(self), status); });
  }

  void cancel() override { context_.TryCancel(); }

  WDFGRPCMetadata responseHeaders() const override { return responseHeaders_; }

 private:
  // The call's own reference moves to the main queue, so the context ends
  // there, not inside its completion.
  void finishOnTransportThread(std::shared_ptr<WDFGRPCClientCallImpl> self, const grpc::Status& status) {
    WDFGRPCMetadata headers = clientMetadata(context_.GetServerInitialMetadata());
    std::optional<std::string> response;
    std::optional<Error> error;
    if (status.ok()) {
      std::vector<grpc::Slice> slices;
      std::string bytes;
      if (response_.Valid() && response_.Dump(&slices).ok()) {
        for (const grpc::Slice& s : slices) bytes.append(reinterpret_cast<const char*>(s.begin()), s.size());
      }
      response = std::move(bytes);
    } else {
      error = WDFMakeGRPCError(status.error_code(), status.error_message(),
                               clientMetadata(context_.GetServerTrailingMetadata()));
    }
    platform::dispatch::DispatchQueue::main()->async([self = std::move(self), headers = std::move(headers),
                                                      response = std::move(response),
                                                      error = std::move(error)]() mutable {
      self->responseHeaders_ = std::move(headers);
      if (WDFGRPCResponseHandler handler = std::move(self->handler_)) handler(std::move(response), std::move(error));
    });
  }

  std::shared_ptr<grpc::Channel> channel_;
  grpc::GenericStub stub_;
  grpc::ClientContext context_;
  grpc::ByteBuffer request_;
  grpc::ByteBuffer response_;
  WDFGRPCResponseHandler handler_;
  WDFGRPCMetadata responseHeaders_;
};

// A call on a back end without a channel: fails with code 12 on the main
// queue.
class WDFGRPCClientUnavailableCall : public WDFGRPCCall {
 public:
  void cancel() override {}
  WDFGRPCMetadata responseHeaders() const override { return {}; }
};

}  // namespace

WDFGRPCClientImpl::Addresses WDFGRPCClientImpl::addressesForEnvironments(const WDFGRPCEnvironments& environments) {
  Addresses addresses;
  if (environments.meetings != 0) {
    addresses.meetings = WDFEnvironmentUtil::addressForBackEnd(WDFBackEnd::kMeetings, environments.meetings);
  }
  if (environments.las != 0) addresses.las = WDFEnvironmentUtil::addressForBackEnd(WDFBackEnd::kLAS, environments.las);
  if (environments.rtcSupport != 0) {
    addresses.rtcSupport = WDFEnvironmentUtil::addressForBackEnd(WDFBackEnd::kRTCSupport, environments.rtcSupport);
  }
  return addresses;
}

WDFGRPCClientImpl::WDFGRPCClientImpl(const WDFGRPCEnvironments& environments)
    : WDFGRPCClientImpl(addressesForEnvironments(environments)) {}

WDFGRPCClientImpl::WDFGRPCClientImpl(const Addresses& addresses) : stubs_(std::make_unique<Stubs>()) {
  const std::pair<WDFBackEnd, const std::string*> backEnds[] = {{WDFBackEnd::kMeetings, &addresses.meetings},
                                                                {WDFBackEnd::kLAS, &addresses.las},
                                                                {WDFBackEnd::kRTCSupport, &addresses.rtcSupport}};
  for (const auto& [backEnd, address] : backEnds) {
    if (address->empty()) continue;
    const size_t i = clientBackEndIndex(backEnd);
    addresses_[i] = *address;
    channels_[i] = clientMakeChannel(addresses_[i]);
  }
  namespace v1 = zintra::rtc::meetings::v1;
  if (const auto& channel = channels_[clientBackEndIndex(WDFBackEnd::kMeetings)]) {
    stubs_->meetingAbuseService = v1::MeetingAbuseService::NewStub(channel);
    stubs_->meetingDeviceService = v1::MeetingDeviceService::NewStub(channel);
    stubs_->meetingInviteService = v1::MeetingInviteService::NewStub(channel);
    stubs_->meetingMessageService = v1::MeetingMessageService::NewStub(channel);
    stubs_->meetingSpaceService = v1::MeetingSpaceService::NewStub(channel);
    stubs_->meetingUserService = v1::MeetingUserService::NewStub(channel);
    stubs_->meetingRoomService = v1::MeetingRoomService::NewStub(channel);
    stubs_->meetingBreakoutStateService = v1::MeetingBreakoutStateService::NewStub(channel);
    stubs_->meetingHandRaiseService = v1::MeetingHandRaiseService::NewStub(channel);
    stubs_->meetingQuestionService = v1::MeetingQuestionService::NewStub(channel);
    stubs_->meetingPollService = v1::MeetingPollService::NewStub(channel);
    stubs_->mediaSessionService = v1::MediaSessionService::NewStub(channel);
  }
  if (const auto& channel = channels_[clientBackEndIndex(WDFBackEnd::kLAS)]) {
    stubs_->broadcastViewService = zintra::rtc::largeaudience::v1::BroadcastViewService::NewStub(channel);
  }
  if (const auto& channel = channels_[clientBackEndIndex(WDFBackEnd::kRTCSupport)]) {
    stubs_->rtcSupportService = communication::rtctools::proto::ExternalSupportDataWriterService::NewStub(channel);
  }
}

WDFGRPCClientImpl::~WDFGRPCClientImpl() = default;

std::shared_ptr<grpc::Channel> WDFGRPCClientImpl::channelForBackEnd(WDFBackEnd backEnd) const {
  return channels_[clientBackEndIndex(backEnd)];
}

std::string WDFGRPCClientImpl::addressForBackEnd(WDFBackEnd backEnd) const {
  return addresses_[clientBackEndIndex(backEnd)];
}

std::shared_ptr<WDFGRPCCall> WDFGRPCClientImpl::startUnaryCall(const std::string& methodPath, std::string request,
                                                               WDFGRPCCallOptions options,
                                                               WDFGRPCResponseHandler handler) {
  std::optional<WDFBackEnd> backEnd = clientBackEndForPath(methodPath);
  std::shared_ptr<grpc::Channel> channel = backEnd ? channelForBackEnd(*backEnd) : nullptr;
  if (!channel) {
    EUK_LOG_ERROR("No service for %@.", methodPath);
    platform::dispatch::DispatchQueue::main()->async([handler = std::move(handler)] {
      if (handler) handler(std::nullopt, WDFMakeGRPCError(12, "No service for this back end."));
    });
    return std::make_shared<WDFGRPCClientUnavailableCall>();
  }
  auto call = std::make_shared<WDFGRPCClientCallImpl>(std::move(channel), std::move(handler));
  call->start(methodPath, request, options);
  return call;
}
