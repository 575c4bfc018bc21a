#include "voskkit/HelpersTesting/HelperTestSupport.h"

#include <deque>
#include <utility>

#include "platform/dispatch/DispatchQueue.h"
#include "voskkit/Signaling/WDFGRPCClientImpl.h"
#include "voskkit/Signaling/WDFGRPCRequestSenderImpl.h"

namespace {

// Stands for a request until its turn comes, then for the real one.
class QueuedHelperRequest : public WDFGRPCRequest {
 public:
  WDFGRPCRequestState state() const override {
    if (inner) return inner->state();
    return cancelled ? WDFGRPCRequestState::kCancelled : WDFGRPCRequestState::kIdle;
  }
  void cancel() override { cancelWithError(WDFMakeGRPCError(2, "Cancelled.")); }
  void cancelWithErrorCode(int code) override { cancelWithError(WDFMakeGRPCError(code, "Cancelled.")); }
  void cancelWithError(Error error) override {
    if (inner) {
      inner->cancelWithError(std::move(error));
      return;
    }
    if (cancelled) return;
    cancelled = true;
    platform::dispatch::DispatchQueue::main()->async(
        [completion = std::move(completion), error = std::move(error)] { completion(std::nullopt, error); });
  }
  bool hasRetriedAfterAuthFailed() const override { return inner && inner->hasRetriedAfterAuthFailed(); }
  WDFGRPCMetadata responseHeaders() const override { return inner ? inner->responseHeaders() : WDFGRPCMetadata(); }
  double completedRequestDuration() const override { return inner ? inner->completedRequestDuration() : 0; }

  std::string methodPath;
  std::string request;
  WDFGRPCRequestOptions options;
  WDFGRPCRequestCompletion completion;
  std::shared_ptr<WDFGRPCRequest> inner;
  bool cancelled = false;
};

}  // namespace

struct GRPCChannelRequestSender::Queue : std::enable_shared_from_this<GRPCChannelRequestSender::Queue> {
  void startNext() {
    while (!busy && !waiting.empty()) {
      std::shared_ptr<QueuedHelperRequest> next = std::move(waiting.front());
      waiting.pop_front();
      if (next->cancelled) continue;
      busy = true;
      next->inner = sender->sendRequest(
          next->methodPath, std::move(next->request), std::move(next->options),
          [self = shared_from_this(), completion = std::move(next->completion)](std::optional<std::string> response,
                                                                                std::optional<Error> error) {
            completion(std::move(response), std::move(error));
            self->busy = false;
            self->startNext();
          });
    }
  }

  std::shared_ptr<WDFGRPCRequestSender> sender;
  std::deque<std::shared_ptr<QueuedHelperRequest>> waiting;
  bool busy = false;
};

GRPCChannelRequestSender::GRPCChannelRequestSender(const std::string& target) : queue_(std::make_shared<Queue>()) {
  WDFGRPCClientImpl::Addresses addresses;
  addresses.meetings = target;
  queue_->sender = WDFGRPCRequestSenderImpl::make(nullptr, nullptr, nullptr, nullptr,
                                                  std::make_shared<WDFGRPCClientImpl>(addresses));
}

std::shared_ptr<WDFGRPCRequest> GRPCChannelRequestSender::sendRequest(const std::string& methodPath,
                                                                      std::string request,
                                                                      WDFGRPCRequestOptions options,
                                                                      WDFGRPCRequestCompletion completion) {
  auto queued = std::make_shared<QueuedHelperRequest>();
  queued->methodPath = methodPath;
  queued->request = std::move(request);
  queued->options = std::move(options);
  queued->completion = std::move(completion);
  queue_->waiting.push_back(queued);
  queue_->startNext();
  return queued;
}
