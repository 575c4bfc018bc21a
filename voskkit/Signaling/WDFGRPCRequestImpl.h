#pragma once

// One logical meetings-API request across its attempts: a fresh call per
// attempt, retries of transient failures (4, 8, 13, 14 and attempt
// time-outs) after growing delays, one restart after an authentication
// failure once the delegate has a new token, exactly one completion.
// Retry delays and time-outs are timers on the process clock (manual in
// tests) that post to the main queue.
// Threading: main queue. Ownership: every pending attempt, delay and token
// fetch holds the request, so a request nobody keeps still completes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/dispatch/Clock.h"
#include "voskkit/Signaling/WDFGRPCClient.h"
#include "voskkit/Signaling/WDFGRPCRequestSender.h"

class WDFGRPCRequestImpl;
class WDFImpressionReporter;

inline constexpr int32_t kWDFImpressionAuthenticationFailure = 3480;
inline constexpr int32_t kWDFImpressionGetAuthTokenFailed = 7640;
inline constexpr int32_t kWDFImpressionRequestSucceededAfterTokenRefresh = 8044;
inline constexpr int32_t kWDFImpressionMeetingTokenMalformed = 9933;
inline constexpr int32_t kWDFImpressionMeetingTokenBadTimestamp = 9934;

// Implemented by the sender.
class WDFGRPCRequestDelegate {
 public:
  virtual ~WDFGRPCRequestDelegate() = default;
  virtual void handleAuthFailed(const std::shared_ptr<WDFGRPCRequestImpl>& request) = 0;
  virtual void handleRequestCompleted(const std::shared_ptr<WDFGRPCRequestImpl>& request,
                                      const std::optional<std::string>& response, const std::optional<Error>& error) = 0;
};

class WDFGRPCRequestImpl : public WDFGRPCRequest, public std::enable_shared_from_this<WDFGRPCRequestImpl> {
 public:
  WDFGRPCRequestImpl(std::shared_ptr<WDFGRPCClient> client, std::string methodPath, std::string request,
                     WDFGRPCRequestOptions options, WDFGRPCRequestCompletion completion);
  ~WDFGRPCRequestImpl() override;

  // Idle: first attempt. Authentication failed: restart (marks the retry).
  // Otherwise nothing.
  void start();

  WDFGRPCRequestState state() const override { return state_; }
  void cancel() override;
  void cancelWithErrorCode(int code) override;
  void cancelWithError(Error error) override;
  bool hasRetriedAfterAuthFailed() const override { return hasRetriedAfterAuthFailed_; }
  WDFGRPCMetadata responseHeaders() const override;
  double completedRequestDuration() const override { return completedRequestDuration_; }

  const std::string& methodPath() const { return methodPath_; }
  bool supportFerrowHeader() const { return options_.supportFerrowHeader; }
  const WDFRequestRetryPolicy& retryPolicy() const { return options_.retryPolicy; }
  double requestTimeoutSeconds() const;
  void setRequestTimeoutSeconds(double seconds) { options_.requestTimeoutSeconds = seconds; }
  const std::optional<std::string>& oauth2AccessToken() const { return oauth2AccessToken_; }
  void setOAuth2AccessToken(std::optional<std::string> token) { oauth2AccessToken_ = std::move(token); }
  // Copied into every attempt's call; keys lower-case.
  WDFGRPCMetadata& requestHeaders() { return options_.requestHeaders; }
  // Replaces every entry of |key|.
  void setRequestHeader(const std::string& key, const std::string& value);
  void setDelegate(std::weak_ptr<WDFGRPCRequestDelegate> delegate) { delegate_ = std::move(delegate); }
  void setImpressionReporter(std::weak_ptr<WDFImpressionReporter> reporter) { impressionReporter_ = std::move(reporter); }

 private:
  struct Attempt;

  void attemptRequest();
  void sendRequest();
  void handleAttemptResponse(const std::shared_ptr<Attempt>& attempt, std::optional<std::string> response,
                             std::optional<Error> error);
  void attemptTimedOut(const std::shared_ptr<Attempt>& attempt);
  void updateAttemptNumberAndDelay();
  void finish(std::optional<std::string> response, std::optional<Error> error);

  std::shared_ptr<WDFGRPCClient> client_;
  std::string methodPath_;
  std::string request_;
  WDFGRPCRequestOptions options_;
  WDFGRPCRequestCompletion completion_;
  std::shared_ptr<Attempt> currentAttempt_;
  WDFGRPCRequestState state_ = WDFGRPCRequestState::kIdle;
  std::optional<Error> lastError_;
  int32_t attemptNumber_ = 0;
  double delay_ = 0;
  bool hasRetriedAfterAuthFailed_ = false;
  std::weak_ptr<WDFGRPCRequestDelegate> delegate_;
  std::weak_ptr<WDFImpressionReporter> impressionReporter_;
  std::optional<std::string> oauth2AccessToken_;
  double completedRequestDuration_ = 0;
};
