#include "voskkit/HelpersTesting/HelperTestSupport.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

#include <grpcpp/create_channel.h>
#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/support/byte_buffer.h>

#include "platform/dispatch/DispatchQueue.h"

namespace {

class ChannelSenderRequest : public WDFGRPCRequest {
 public:
  WDFGRPCRequestState state() const override { return state_; }
  void cancel() override {}
  void cancelWithErrorCode(int) override {}
  void cancelWithError(Error) override {}
  bool hasRetriedAfterAuthFailed() const override { return false; }
  WDFGRPCMetadata responseHeaders() const override { return headers_; }
  double completedRequestDuration() const override { return 0; }

  WDFGRPCRequestState state_ = WDFGRPCRequestState::kInProgress;
  WDFGRPCMetadata headers_;
};

WDFGRPCMetadata channelSenderMetadata(const std::multimap<grpc::string_ref, grpc::string_ref>& in) {
  WDFGRPCMetadata out;
  for (const auto& [key, value] : in) {
    out.emplace(std::string(key.data(), key.size()), std::string(value.data(), value.size()));
  }
  return out;
}

}  // namespace

GRPCChannelRequestSender::GRPCChannelRequestSender(const std::string& target)
    : channel_(grpc::CreateChannel(target, grpc::InsecureChannelCredentials())) {}

std::shared_ptr<WDFGRPCRequest> GRPCChannelRequestSender::sendRequest(const std::string& methodPath,
                                                                      std::string request,
                                                                      WDFGRPCRequestOptions options,
                                                                      WDFGRPCRequestCompletion completion) {
  auto result = std::make_shared<ChannelSenderRequest>();
  grpc::ClientContext context;
  for (const auto& [key, value] : options.requestHeaders) context.AddMetadata(key, value);
  grpc::Slice slice(request);
  grpc::ByteBuffer requestBuffer(&slice, 1);
  grpc::ByteBuffer responseBuffer;
  grpc::GenericStub stub(channel_);
  std::mutex mutex;
  std::condition_variable finished;
  std::optional<grpc::Status> status;
  stub.UnaryCall(&context, methodPath, grpc::StubOptions(), &requestBuffer, &responseBuffer,
                 [&](grpc::Status s) {
                   std::lock_guard<std::mutex> lock(mutex);
                   status = std::move(s);
                   finished.notify_all();
                 });
  {
    std::unique_lock<std::mutex> lock(mutex);
    finished.wait(lock, [&] { return status.has_value(); });
  }
  result->headers_ = channelSenderMetadata(context.GetServerInitialMetadata());
  result->state_ = WDFGRPCRequestState::kCompleted;
  std::optional<std::string> response;
  std::optional<Error> error;
  if (status->ok()) {
    std::vector<grpc::Slice> slices;
    std::string bytes;
    if (responseBuffer.Dump(&slices).ok()) {
      for (const grpc::Slice& s : slices) bytes.append(reinterpret_cast<const char*>(s.begin()), s.size());
    }
    response = std::move(bytes);
  } else {
    error = WDFMakeGRPCError(status->error_code(), status->error_message(),
                             channelSenderMetadata(context.GetServerTrailingMetadata()));
  }
  platform::dispatch::DispatchQueue::main()->async(
      [completion = std::move(completion), response = std::move(response), error = std::move(error)]() mutable {
        completion(std::move(response), std::move(error));
      });
  return result;
}
