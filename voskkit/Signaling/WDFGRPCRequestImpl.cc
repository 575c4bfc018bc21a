#include "voskkit/Signaling/WDFGRPCRequestImpl.h"

#include <cfloat>
#include <chrono>
#include <utility>

#include "app/Logging/EUKLog.h"
#include "platform/dispatch/DispatchQueue.h"
#include "voskkit/Meeting/WDFImpressionReporter.h"

namespace {

constexpr double kWDFRequestDefaultTimeoutSeconds = 50.0;

platform::dispatch::Duration requestSeconds(double seconds) {
  return std::chrono::duration_cast<platform::dispatch::Duration>(std::chrono::duration<double>(seconds));
}

// Runs |block| on the main queue once |seconds| have passed on the process
// clock.
platform::dispatch::TimerId requestScheduleOnMain(double seconds, std::function<void()> block) {
  platform::dispatch::Clock& clock = platform::dispatch::clock();
  return clock.schedule(clock.now() + requestSeconds(seconds), [block = std::move(block)]() mutable {
    platform::dispatch::DispatchQueue::main()->async(std::move(block));
  });
}

}  // namespace

struct WDFGRPCRequestImpl::Attempt {
  std::shared_ptr<WDFGRPCCall> call;
  platform::dispatch::TimePoint startedAt;
  platform::dispatch::TimerId timeoutTimer = 0;
  bool timedOut = false;
  bool finished = false;
};

WDFGRPCRequestImpl::WDFGRPCRequestImpl(std::shared_ptr<WDFGRPCClient> client, std::string methodPath,
                                       std::string request, WDFGRPCRequestOptions options,
                                       WDFGRPCRequestCompletion completion)
    : client_(std::move(client)),
      methodPath_(std::move(methodPath)),
      request_(std::move(request)),
      options_(std::move(options)),
      completion_(std::move(completion)) {}

WDFGRPCRequestImpl::~WDFGRPCRequestImpl() {
  if (currentAttempt_ && !currentAttempt_->finished) platform::dispatch::clock().cancel(currentAttempt_->timeoutTimer);
}

double WDFGRPCRequestImpl::requestTimeoutSeconds() const {
  return options_.requestTimeoutSeconds > 0 ? options_.requestTimeoutSeconds : kWDFRequestDefaultTimeoutSeconds;
}

void WDFGRPCRequestImpl::setRequestHeader(const std::string& key, const std::string& value) {
  options_.requestHeaders.erase(key);
  options_.requestHeaders.emplace(key, value);
}

WDFGRPCMetadata WDFGRPCRequestImpl::responseHeaders() const {
  return currentAttempt_ && currentAttempt_->call ? currentAttempt_->call->responseHeaders() : WDFGRPCMetadata();
}

void WDFGRPCRequestImpl::start() {
  EUK_LOG_INFO("Starting the GRPC request.");
  switch (state_) {
    case WDFGRPCRequestState::kIdle:
      state_ = WDFGRPCRequestState::kInProgress;
      attemptRequest();
      break;
    case WDFGRPCRequestState::kAuthenticationFailed:
      hasRetriedAfterAuthFailed_ = true;
      state_ = WDFGRPCRequestState::kInProgress;
      attemptRequest();
      break;
    default:
      break;
  }
}

void WDFGRPCRequestImpl::attemptRequest() {
  EUK_LOG_INFO("Trying request. Attempt: %d, retryPolicy: %@.", attemptNumber_, options_.retryPolicy.description());
  if (delay_ < FLT_MIN) {
    sendRequest();
    return;
  }
  requestScheduleOnMain(delay_, [self = shared_from_this()] { self->sendRequest(); });
}

void WDFGRPCRequestImpl::sendRequest() {
  if (state_ == WDFGRPCRequestState::kCancelled) {
    EUK_LOG_INFO("Request is canceled, dropping attempt.");
    return;
  }
  auto attempt = std::make_shared<Attempt>();
  attempt->startedAt = platform::dispatch::clock().now();
  currentAttempt_ = attempt;
  WDFGRPCCallOptions callOptions;
  callOptions.oauth2AccessToken = oauth2AccessToken_;
  callOptions.requestHeaders = options_.requestHeaders;
  // The time-out below cancels the call; the transport keeps no deadline.
  std::weak_ptr<WDFGRPCRequestImpl> weakSelf = weak_from_this();
  attempt->timeoutTimer = requestScheduleOnMain(requestTimeoutSeconds(), [weakSelf, attempt] {
    if (auto self = weakSelf.lock()) self->attemptTimedOut(attempt);
  });
  attempt->call = client_->startUnaryCall(
      methodPath_, request_, std::move(callOptions),
      [self = shared_from_this(), attempt](std::optional<std::string> response, std::optional<Error> error) {
        self->handleAttemptResponse(attempt, std::move(response), std::move(error));
      });
}

void WDFGRPCRequestImpl::attemptTimedOut(const std::shared_ptr<Attempt>& attempt) {
  if (attempt->finished) return;
  attempt->timedOut = true;
  if (attempt->call) attempt->call->cancel();
}

void WDFGRPCRequestImpl::handleAttemptResponse(const std::shared_ptr<Attempt>& attempt,
                                               std::optional<std::string> response, std::optional<Error> error) {
  attempt->finished = true;
  platform::dispatch::clock().cancel(attempt->timeoutTimer);
  if (state_ == WDFGRPCRequestState::kCancelled) {
    EUK_LOG_INFO("Request was canceled, dropping response.");
    return;
  }
  const bool timedOutCancel = error && error->code() == 1 && attempt->timedOut;
  std::shared_ptr<WDFGRPCRequestDelegate> delegate = delegate_.lock();
  if (WDFIsAuthenticationError(error) && delegate) {
    EUK_LOG_INFO("Request failed with auth error (code %d).", static_cast<int>(error->code()));
    if (auto reporter = impressionReporter_.lock()) reporter->reportImpression(kWDFImpressionAuthenticationFailure);
    lastError_ = error;
    state_ = WDFGRPCRequestState::kAuthenticationFailed;
    updateAttemptNumberAndDelay();
    delegate->handleAuthFailed(shared_from_this());
    return;
  }
  if ((timedOutCancel || WDFIsRetryableError(error)) && attemptNumber_ + 1 < options_.retryPolicy.maxAttempts()) {
    EUK_LOG_INFO("Request failed with retryable error (code %d).", static_cast<int>(error->code()));
    updateAttemptNumberAndDelay();
    attemptRequest();
    return;
  }
  if (timedOutCancel) {
    error = WDFMakeGRPCError(4, "Deadline exceeded.");
    EUK_LOG_INFO("Request timed out on final attempt.");
  }
  completedRequestDuration_ =
      std::chrono::duration<double>(platform::dispatch::clock().now() - attempt->startedAt).count();
  finish(std::move(response), std::move(error));
}

void WDFGRPCRequestImpl::finish(std::optional<std::string> response, std::optional<Error> error) {
  state_ = WDFGRPCRequestState::kCompleted;
  if (hasRetriedAfterAuthFailed_ && !error) {
    if (auto reporter = impressionReporter_.lock()) {
      reporter->reportImpression(kWDFImpressionRequestSucceededAfterTokenRefresh);
    }
  }
  EUK_LOG_INFO("Request complete.");
  WDFGRPCRequestCompletion completion = std::move(completion_);
  completion_ = nullptr;
  if (completion) completion(response, error);
  if (auto delegate = delegate_.lock()) delegate->handleRequestCompleted(shared_from_this(), response, error);
}

void WDFGRPCRequestImpl::updateAttemptNumberAndDelay() {
  attemptNumber_ += 1;
  delay_ = delay_ > FLT_MIN ? delay_ * options_.retryPolicy.delayExponent()
                            : options_.retryPolicy.initialRetryDelaySeconds();
}

void WDFGRPCRequestImpl::cancel() { cancelWithError(lastError_ ? *lastError_ : WDFMakeGRPCError(2, "Cancelled.")); }

void WDFGRPCRequestImpl::cancelWithErrorCode(int code) { cancelWithError(WDFMakeGRPCError(code, "Cancelled.")); }

void WDFGRPCRequestImpl::cancelWithError(Error error) {
  if (state_ == WDFGRPCRequestState::kCancelled || state_ == WDFGRPCRequestState::kCompleted) return;
  EUK_LOG_INFO("Canceling request with error code %d", static_cast<int>(error.code()));
  state_ = WDFGRPCRequestState::kCancelled;
  platform::dispatch::DispatchQueue::main()->async([self = shared_from_this(), error = std::move(error)] {
    WDFGRPCRequestCompletion completion = std::move(self->completion_);
    self->completion_ = nullptr;
    if (completion) completion(std::nullopt, error);
    if (auto delegate = self->delegate_.lock()) delegate->handleRequestCompleted(self, std::nullopt, error);
    if (self->currentAttempt_ && self->currentAttempt_->call) self->currentAttempt_->call->cancel();
  });
}
