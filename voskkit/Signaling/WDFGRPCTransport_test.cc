// The retried request, sender, client and session clients on real gRPC
// against a scripted service on 127.0.0.1. Time moves on a manual clock.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/chat/logging/client_information.pb.h"
#include "protos/wire/communication/rtctools/proto/support_data_writer_service.grpc.pb.h"
#include "protos/wire/rtc/client/rtc_client.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/error_details.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.grpc.pb.h"
#include "tolvaneskit/Call/BOJLoksetClientDelegate.h"
#include "voskkit/HelpersTesting/HelperTestSupport.h"
#include "voskkit/HelpersTesting/LoopbackGrpcServer.h"
#include "voskkit/Signaling/WDFGRPCClientImpl.h"
#include "voskkit/Signaling/WDFGRPCClientStubs.h"
#include "voskkit/Signaling/WDFGRPCRequestSenderImpl.h"
#include "voskkit/Signaling/WDFSessionClient.h"
#include "voskkit/Signaling/WDFStatefulHeaderManagerImpl.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using platform::dispatch::MainRunLoop;
using std::chrono::seconds;

constexpr char kGetSpacePath[] = "/zintra.rtc.meetings.v1.MeetingSpaceService/GetMeetingSpace";

// What the service does with one call. Calls beyond the script succeed.
struct TransportAction {
  static TransportAction failing(int code) {
    TransportAction action;
    action.code = code;
    return action;
  }
  static TransportAction hanging() {
    TransportAction action;
    action.hang = true;
    return action;
  }
  int code = 0;
  bool hang = false;  // until the client cancels
  WDFGRPCMetadata headers;
  WDFGRPCMetadata trailers;
};

struct TransportCall {
  std::string method;
  WDFGRPCMetadata metadata;
  double at = 0;  // seconds on the manual clock since the script was set
};

// The scripted behaviour shared by the test services.
class TransportScript {
 public:
  void set(std::deque<TransportAction> actions) {
    std::lock_guard lock(mutex_);
    actions_ = std::move(actions);
    calls_.clear();
    origin_ = platform::dispatch::clock().now();
  }
  std::vector<TransportCall> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  size_t callCount() const { return calls().size(); }
  void releaseAll() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

  grpc::Status serve(grpc::ServerContext* context, const std::string& method) {
    TransportAction action;
    {
      std::lock_guard lock(mutex_);
      TransportCall call{method, {}, std::chrono::duration<double>(platform::dispatch::clock().now() - origin_).count()};
      for (const auto& [key, value] : context->client_metadata()) {
        call.metadata.emplace(std::string(key.data(), key.size()), std::string(value.data(), value.size()));
      }
      calls_.push_back(std::move(call));
      if (!actions_.empty()) {
        action = std::move(actions_.front());
        actions_.pop_front();
      }
    }
    for (const auto& [key, value] : action.headers) context->AddInitialMetadata(key, value);
    for (const auto& [key, value] : action.trailers) context->AddTrailingMetadata(key, value);
    if (action.hang) {
      // The server thread waits for the client's cancel; the test's time
      // is the manual clock.
      std::unique_lock lock(mutex_);
      while (!context->IsCancelled() && !released_) changed_.wait_for(lock, std::chrono::milliseconds(2));
      return grpc::Status(grpc::StatusCode::CANCELLED, "Hung call ended.");
    }
    if (action.code != 0) return grpc::Status(static_cast<grpc::StatusCode>(action.code), "Scripted failure.");
    return grpc::Status::OK;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<TransportAction> actions_;
  std::vector<TransportCall> calls_;
  platform::dispatch::TimePoint origin_{};
  bool released_ = false;
};

class TransportSpaceService : public v1::MeetingSpaceService::Service {
 public:
  explicit TransportSpaceService(TransportScript& script) : script_(script) {}
  grpc::Status GetMeetingSpace(grpc::ServerContext* context, const v1::GetMeetingSpaceRequest* request,
                               v1::MeetingSpace* response) override {
    grpc::Status status = script_.serve(context, "GetMeetingSpace");
    if (status.ok()) response->set_meeting_code("space-of-" + request->meeting_space_id());
    return status;
  }

 private:
  TransportScript& script_;
};

class TransportMediaSessionService : public v1::MediaSessionService::Service {
 public:
  explicit TransportMediaSessionService(TransportScript& script) : script_(script) {}
  grpc::Status CreateMediaSession(grpc::ServerContext* context, const v1::CreateMediaSessionRequest* request,
                                  v1::MediaSession* response) override {
    grpc::Status status = script_.serve(context, "CreateMediaSession");
    if (status.ok()) response->set_name(request->media_session().name() + "-created");
    return status;
  }

 private:
  TransportScript& script_;
};

class TransportSupportService : public communication::rtctools::proto::ExternalSupportDataWriterService::Service {
 public:
  explicit TransportSupportService(TransportScript& script) : script_(script) {}
  grpc::Status WriteConferenceSessionLog(grpc::ServerContext* context,
                                         const communication::rtctools::proto::WriteConferenceSessionLogRequest*,
                                         communication::rtctools::proto::WriteConferenceSessionLogResponse*) override {
    return script_.serve(context, "WriteConferenceSessionLog");
  }

 private:
  TransportScript& script_;
};

// An authorizer whose refresh hands out the next token; its completions may
// run on another thread.
class TransportAuthorizer : public BOJAuthorizer {
 public:
  explicit TransportAuthorizer(std::string* token) : token_(token) {}
  void authorizeRequest(std::function<void(std::optional<std::string>)> completion) override {
    complete(std::move(completion), std::nullopt);
  }
  void primeForRefresh() override { ++primes; }
  void refreshAccessToken(std::function<void(std::optional<std::string>)> completion) override {
    ++refreshes;
    if (refreshFails) {
      complete(std::move(completion), std::string("refresh refused"));
      return;
    }
    *token_ = "access-token-" + std::to_string(refreshes + 1);
    complete(std::move(completion), std::nullopt);
  }

  int primes = 0;
  int refreshes = 0;
  bool refreshFails = false;
  bool answerOnOtherThread = false;

 private:
  void complete(std::function<void(std::optional<std::string>)> completion, std::optional<std::string> error) {
    if (!answerOnOtherThread) {
      completion(std::move(error));
      return;
    }
    std::thread([completion = std::move(completion), error = std::move(error)] { completion(error); }).join();
  }
  std::string* token_;
};

class TransportLoksetDelegate : public BOJLoksetClientDelegate {
 public:
  TransportLoksetDelegate() : authorizer_(std::make_shared<TransportAuthorizer>(&token)) {}
  bool hasAuthorizer() const override { return true; }
  std::shared_ptr<BOJAuthorizer> authorizer() const override { return authorizer_; }
  std::string tumoID() const override { return "account-1"; }
  std::shared_ptr<const rtc::client::RtcClient> rtcClient() const override { return rtcClientValue; }
  std::optional<std::string> oauth2AccessToken() const override { return token; }
  std::optional<std::map<std::string, std::string>> commonRequestHeaders() const override { return commonHeaders; }

  TransportAuthorizer& fakeAuthorizer() { return *authorizer_; }
  std::string token = "access-token-1";
  std::optional<std::map<std::string, std::string>> commonHeaders;
  std::shared_ptr<const rtc::client::RtcClient> rtcClientValue;

 private:
  std::shared_ptr<TransportAuthorizer> authorizer_;
};

// Passes calls to the real client and notes where and when they start and
// how many attempts have been answered.
class TransportRecordingClient : public WDFGRPCClient {
 public:
  explicit TransportRecordingClient(std::shared_ptr<WDFGRPCClient> inner) : inner_(std::move(inner)) {}
  std::shared_ptr<WDFGRPCCall> startUnaryCall(const std::string& methodPath, std::string request,
                                              WDFGRPCCallOptions options, WDFGRPCResponseHandler handler) override {
    startedOnMainThread.push_back(platform::dispatch::isMainThread());
    return inner_->startUnaryCall(methodPath, std::move(request), std::move(options),
                                  [this, handler = std::move(handler)](auto response, auto error) {
                                    ++answered;
                                    handler(std::move(response), std::move(error));
                                  });
  }
  std::vector<bool> startedOnMainThread;
  int answered = 0;

 private:
  std::shared_ptr<WDFGRPCClient> inner_;
};

std::string transportBase64Decode(const std::string& text) {
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    int value = -1;
    if (c >= 'A' && c <= 'Z') value = c - 'A';
    if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
    if (c >= '0' && c <= '9') value = c - '0' + 52;
    if (c == '+') value = 62;
    if (c == '/') value = 63;
    if (value < 0) break;
    bits = (bits << 6) | static_cast<uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xff);
    }
  }
  return out;
}

struct TransportOutcome {
  bool done = false;
  int completions = 0;
  std::optional<std::string> response;
  std::optional<Error> error;
};

class GRPCTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.isRunning());
    WDFEnvironmentUtil::setEndpointOverride(WDFBackEnd::kMeetings, server_.target());
    WDFEnvironmentUtil::setEndpointOverride(WDFBackEnd::kRTCSupport, server_.target());
    WDFGRPCEnvironments environments;
    environments.rtcSupport = 1;
    realClient_ = std::make_shared<WDFGRPCClientImpl>(environments);
    client_ = std::make_shared<TransportRecordingClient>(realClient_);
    headerManager_ = WDFStatefulHeaderManagerImpl::make(&notifications_);
    sender_ = WDFGRPCRequestSenderImpl::make(nullptr, delegate_, reporter_, headerManager_, client_);
    EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs_);
  }
  void TearDown() override {
    EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs_);
    script_.releaseAll();
    WDFEnvironmentUtil::setEndpointOverride(WDFBackEnd::kMeetings, "");
    WDFEnvironmentUtil::setEndpointOverride(WDFBackEnd::kRTCSupport, "");
  }

  std::shared_ptr<WDFGRPCRequest> send(TransportOutcome& outcome, WDFGRPCRequestOptions options = {}) {
    v1::GetMeetingSpaceRequest request;
    request.set_meeting_space_id("s1");
    return sender_->sendRequest(kGetSpacePath, request.SerializeAsString(), std::move(options),
                                [&outcome](std::optional<std::string> response, std::optional<Error> error) {
                                  ++outcome.completions;
                                  outcome.done = true;
                                  outcome.response = std::move(response);
                                  outcome.error = std::move(error);
                                });
  }
  void waitFor(const std::function<bool()>& done) { ASSERT_TRUE(MainRunLoop::runUntil(done)); }
  std::vector<double> attemptTimes() const {
    std::vector<double> times;
    for (const TransportCall& call : script_.calls()) times.push_back(call.at);
    return times;
  }
  static std::string header(const WDFGRPCMetadata& metadata, const std::string& key) {
    auto found = metadata.find(key);
    return found == metadata.end() ? "<none>" : found->second;
  }
  // No captured log line contains |secret|.
  void expectNotLogged(const std::string& secret) {
    for (const auto& message : logs_->messages()) {
      EXPECT_EQ(message->formattedString().value_or("").find(secret), std::string::npos)
          << *message->formattedString();
    }
  }

  platform::dispatch::ScopedManualClock clock_;
  TransportScript script_;
  TransportSpaceService spaceService_{script_};
  TransportMediaSessionService mediaSessionService_{script_};
  TransportSupportService supportService_{script_};
  LoopbackGrpcServer server_{&spaceService_, &mediaSessionService_, &supportService_};
  platform::storage::NotificationCenter notifications_;
  std::shared_ptr<TransportLoksetDelegate> delegate_ = std::make_shared<TransportLoksetDelegate>();
  std::shared_ptr<RecordingImpressionReporter> reporter_ = std::make_shared<RecordingImpressionReporter>();
  std::shared_ptr<WDFGRPCClientImpl> realClient_;
  std::shared_ptr<TransportRecordingClient> client_;
  std::shared_ptr<WDFStatefulHeaderManagerImpl> headerManager_;
  std::shared_ptr<WDFGRPCRequestSenderImpl> sender_;
  std::shared_ptr<RecordingSyncLogger> logs_ = std::make_shared<RecordingSyncLogger>();
};

TEST_F(GRPCTransportTest, SuccessParsesAndCompletesOnceOnTheMainQueue) {
  script_.set({});
  TransportOutcome outcome;
  auto request = send(outcome);
  waitFor([&] { return outcome.done; });
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(outcome.completions, 1);
  ASSERT_FALSE(outcome.error.has_value());
  v1::MeetingSpace space;
  ASSERT_TRUE(space.ParseFromString(*outcome.response));
  EXPECT_EQ(space.meeting_code(), "space-of-s1");
  EXPECT_EQ(request->state(), WDFGRPCRequestState::kCompleted);
  request->cancel();  // a completed request ignores it
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(outcome.completions, 1);
  EXPECT_EQ(clock_->pendingTimers(), 0u);
}

// Failures with codes in sequence; what the caller finally sees.
struct RetryCase {
  const char* name;
  std::vector<int> codes;
  WDFRequestRetryPolicy policy;
  size_t attempts;
  int finalCode;
  std::vector<double> times;
};

TEST_F(GRPCTransportTest, RetriesTransientFailuresAfterGrowingDelays) {
  const RetryCase cases[] = {
      {"unavailable thrice", {14, 14, 14}, WDFRequestRetryPolicy::defaultRetryPolicy(), 3, 14, {0, 1, 3}},
      {"success on the third", {14, 13}, WDFRequestRetryPolicy::defaultRetryPolicy(), 3, 0, {0, 1, 3}},
      {"deadline then aborted", {4, 10}, WDFRequestRetryPolicy::defaultRetryPolicy(), 2, 10, {0, 1}},
      {"server-side cancel is final", {1}, WDFRequestRetryPolicy::defaultRetryPolicy(), 1, 1, {0}},
      {"not found is final", {5}, WDFRequestRetryPolicy::defaultRetryPolicy(), 1, 5, {0}},
      {"no retry policy", {14}, WDFRequestRetryPolicy::noRetryPolicy(), 1, 14, {0}},
      {"four attempts, factor 3", {8, 8, 8, 8}, WDFRequestRetryPolicy(4, 0.5, 3.0f), 4, 8, {0, 0.5, 2, 6.5}},
  };
  for (const RetryCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::deque<TransportAction> actions;
    for (int code : c.codes) actions.push_back(TransportAction::failing(code));
    script_.set(actions);
    client_->answered = 0;
    TransportOutcome outcome;
    WDFGRPCRequestOptions options;
    options.retryPolicy = c.policy;
    send(outcome, options);
    for (size_t attempt = 1; !outcome.done; ++attempt) {
      waitFor([&] { return client_->answered == static_cast<int>(attempt); });
      MainRunLoop::runUntilIdle();
      if (outcome.done) break;
      clock_->advance(std::chrono::duration_cast<platform::dispatch::Duration>(
          std::chrono::duration<double>(c.policy.delayBeforeRetry(static_cast<int64_t>(attempt)))));
    }
    EXPECT_EQ(outcome.completions, 1);
    EXPECT_EQ(script_.callCount(), c.attempts);
    EXPECT_EQ(attemptTimes(), c.times);
    EXPECT_EQ(outcome.error ? static_cast<int>(outcome.error->code()) : 0, c.finalCode);
    if (outcome.error) {
      EXPECT_EQ(outcome.error->domain(), kWDFGRPCErrorDomain);
    }
  }
}

TEST_F(GRPCTransportTest, HungAttemptsAreCancelledAfterFiftySecondsAndTheLastEndsWithDeadlineExceeded) {
  script_.set({TransportAction::hanging(), TransportAction::hanging(), TransportAction::hanging()});
  TransportOutcome outcome;
  send(outcome);
  const double delays[] = {1, 2};
  for (int attempt = 1; attempt <= 3; ++attempt) {
    waitFor([&] { return script_.callCount() == static_cast<size_t>(attempt); });
    clock_->advance(seconds(49));
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(client_->answered, attempt - 1) << "cancelled before its time-out";
    clock_->advance(seconds(1));
    waitFor([&] { return client_->answered == attempt; });
    MainRunLoop::runUntilIdle();
    if (attempt < 3) clock_->advance(seconds(static_cast<int>(delays[attempt - 1])));
  }
  EXPECT_EQ(attemptTimes(), (std::vector<double>{0, 51, 103}));
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_EQ(outcome.error->domain(), kWDFGRPCErrorDomain);
  EXPECT_EQ(outcome.error->code(), 4);
  EXPECT_EQ(outcome.completions, 1);
}

TEST_F(GRPCTransportTest, CancelDuringTheRetryDelayCompletesOnceAndDropsTheAttempt) {
  script_.set({TransportAction::failing(14)});
  TransportOutcome outcome;
  auto request = send(outcome);
  waitFor([&] { return client_->answered == 1; });
  request->cancel();
  request->cancelWithErrorCode(9);  // ignored once cancelled
  MainRunLoop::runUntilIdle();
  clock_->advance(seconds(5));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(outcome.completions, 1);
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_EQ(outcome.error->code(), 2);
  EXPECT_EQ(script_.callCount(), 1u);
  EXPECT_EQ(request->state(), WDFGRPCRequestState::kCancelled);
}

// One authentication failure refreshes the token once, whatever the retry
// policy; a second one ends the request with it.
struct AuthCase {
  const char* name;
  std::vector<int> codes;
  WDFRequestRetryPolicy policy;
  int finalCode;
  size_t attempts;
  std::vector<int32_t> impressions;
};

TEST_F(GRPCTransportTest, AuthenticationFailureRefreshesTheTokenOnce) {
  const AuthCase cases[] = {
      {"refresh then success", {16}, WDFRequestRetryPolicy::defaultRetryPolicy(), 0, 2,
       {kWDFImpressionAuthenticationFailure, kWDFImpressionRequestSucceededAfterTokenRefresh}},
      {"also without retries", {16}, WDFRequestRetryPolicy::noRetryPolicy(), 0, 2,
       {kWDFImpressionAuthenticationFailure, kWDFImpressionRequestSucceededAfterTokenRefresh}},
      {"twice ends it", {16, 16}, WDFRequestRetryPolicy::defaultRetryPolicy(), 16, 2,
       {kWDFImpressionAuthenticationFailure, kWDFImpressionAuthenticationFailure}},
  };
  for (const AuthCase& c : cases) {
    SCOPED_TRACE(c.name);
    delegate_ = std::make_shared<TransportLoksetDelegate>();
    delegate_->fakeAuthorizer().answerOnOtherThread = true;
    reporter_->entries.clear();
    client_->startedOnMainThread.clear();
    client_->answered = 0;
    sender_ = WDFGRPCRequestSenderImpl::make(nullptr, delegate_, reporter_, headerManager_, client_);
    std::deque<TransportAction> actions;
    for (int code : c.codes) actions.push_back(TransportAction::failing(code));
    script_.set(actions);
    TransportOutcome outcome;
    WDFGRPCRequestOptions options;
    options.retryPolicy = c.policy;
    auto request = send(outcome, options);
    waitFor([&] { return client_->answered == 1; });
    MainRunLoop::runUntilIdle();
    clock_->advance(seconds(1));  // the restarted attempt waits the current delay
    waitFor([&] { return outcome.done; });
    MainRunLoop::runUntilIdle();

    EXPECT_EQ(outcome.completions, 1);
    EXPECT_EQ(outcome.error ? static_cast<int>(outcome.error->code()) : 0, c.finalCode);
    EXPECT_EQ(delegate_->fakeAuthorizer().refreshes, 1);
    EXPECT_TRUE(request->hasRetriedAfterAuthFailed());
    std::vector<TransportCall> calls = script_.calls();
    ASSERT_EQ(calls.size(), c.attempts);
    EXPECT_EQ(header(calls[0].metadata, "authorization"), "Bearer access-token-1");
    EXPECT_EQ(header(calls[1].metadata, "authorization"), "Bearer access-token-2");
    EXPECT_EQ(reporter_->types(), c.impressions);
    // Tokens handed over on the authorizer's thread reach the main queue
    // before any attempt starts.
    EXPECT_THAT(client_->startedOnMainThread, ::testing::Each(true));
    expectNotLogged("access-token-");
  }
}

TEST_F(GRPCTransportTest, RefreshWithoutATokenEndsWithTheAuthenticationError) {
  delegate_->fakeAuthorizer().refreshFails = true;
  script_.set({TransportAction::failing(16)});
  TransportOutcome outcome;
  send(outcome);
  waitFor([&] { return outcome.done; });
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_EQ(outcome.error->code(), 16);
  EXPECT_EQ(script_.callCount(), 1u);
  EXPECT_EQ(reporter_->types(),
            (std::vector<int32_t>{kWDFImpressionAuthenticationFailure, kWDFImpressionGetAuthTokenFailed}));
}

TEST_F(GRPCTransportTest, RequestHeadersCarryTokensIdsAndCommonHeaders) {
  struct Case {
    const char* name;
    bool ferrow;
    std::optional<std::string> meetingToken;
    std::optional<std::string> destination;
    std::string expectedToken;
    std::string expectedDestination;
  };
  const Case cases[] = {
      {"all set, routing asked for", true, "5;cookie-a", "dest-1", "5;cookie-a", "dest-1"},
      {"routing not asked for", false, "5;cookie-a", "dest-1", "5;cookie-a", "<none>"},
      {"empty routing destination", true, std::nullopt, "", "<none>", "<none>"},
  };
  delegate_->commonHeaders = std::map<std::string, std::string>{{"X-Common-One", "c1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headerManager_ = WDFStatefulHeaderManagerImpl::make(&notifications_);
    if (c.meetingToken) {
      ASSERT_FALSE(headerManager_->replaceToken(*c.meetingToken).has_value());
    }
    headerManager_->setFerrowRoutingDestination(c.destination);
    sender_ = WDFGRPCRequestSenderImpl::make(nullptr, delegate_, reporter_, headerManager_, client_);
    script_.set({});
    TransportOutcome outcome;
    WDFGRPCRequestOptions options;
    options.supportFerrowHeader = c.ferrow;
    options.requestHeaders.emplace("x-extra", "e1");
    send(outcome, options);
    waitFor([&] { return outcome.done; });
    ASSERT_FALSE(outcome.error.has_value());
    const WDFGRPCMetadata sent = script_.calls().back().metadata;
    EXPECT_EQ(header(sent, "x-qalv-meeting-token"), c.expectedToken);
    EXPECT_EQ(header(sent, "x-ferrow-routing-destination"), c.expectedDestination);
    EXPECT_EQ(header(sent, "x-common-one"), "c1");
    EXPECT_EQ(header(sent, "x-extra"), "e1");
    EXPECT_EQ(header(sent, "authorization"), "Bearer access-token-1");
    EXPECT_EQ(header(sent, "x-qalv-meeting-debugid"), "<none>");  // no meeting information
  }
  expectNotLogged("cookie-a");
}

// The meeting's ids travel base64-encoded; the account's common headers
// come last and win.
TEST_F(GRPCTransportTest, MeetingInformationAddsDebugIdAndClientDescription) {
  auto rtcClient = std::make_shared<rtc::client::RtcClient>();
  rtcClient->set_platform(rtc::client::WEB);
  delegate_->rtcClientValue = rtcClient;
  delegate_->commonHeaders = std::map<std::string, std::string>{{"X-Qalv-Meeting-Debugid", "from-account"}};
  WDFMeetingInfoBuilder builder(delegate_);
  builder.participantLogID = "plog-1";
  sender_ = WDFGRPCRequestSenderImpl::make(builder.build(), nullptr, reporter_, headerManager_, client_);
  EXPECT_EQ(sender_->participantLogID(), "plog-1");
  chat::logging::ClientInformation information;
  ASSERT_TRUE(information.ParseFromString(transportBase64Decode(sender_->base64ClientInformation())));
  EXPECT_EQ(information.rtc_client().platform(), rtc::client::WEB);
  EXPECT_FALSE(information.major_version().empty());

  script_.set({});
  TransportOutcome outcome;
  send(outcome);
  waitFor([&] { return outcome.done; });
  const WDFGRPCMetadata sent = script_.calls().back().metadata;
  EXPECT_EQ(header(sent, "x-qalv-meeting-debugid"), "from-account");
  rtc::client::RtcClient echoed;
  ASSERT_TRUE(echoed.ParseFromString(transportBase64Decode(header(sent, "x-qalv-meeting-rtcclient"))));
  EXPECT_EQ(echoed.platform(), rtc::client::WEB);
  EXPECT_EQ(header(sent, "x-qalv-meeting-clientinfo"), sender_->base64ClientInformation());
  EXPECT_EQ(header(sent, "authorization"), "Bearer access-token-1") << "the meeting's delegate authorises";
}

TEST(WDFBase64Test, EncodesTheStandardVectors) {
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00", 3), "//4A"},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(WDFBase64Encode(plain), encoded) << encoded;
    EXPECT_EQ(transportBase64Decode(encoded), plain) << encoded;
  }
}

// Response headers feed the header manager; bad ones are counted and change
// nothing.
TEST_F(GRPCTransportTest, ResponseTokensAndRoutingFeedTheHeaderManager) {
  struct Case {
    const char* name;
    std::string tokenHeader;
    bool ferrow;
    int64_t storedTimestamp;
    std::string storedDestination;
    std::vector<int32_t> impressions;
  };
  const Case cases[] = {
      {"newer token", "9000;secret-cookie-new", true, 9000, "dest-9", {}},
      {"older token kept", "10;secret-cookie-old", true, 5000, "dest-9", {}},
      {"three parts", "1;secret-cookie;x", true, 5000, "dest-9", {kWDFImpressionMeetingTokenMalformed}},
      {"no separator", "secret-cookie", true, 5000, "dest-9", {kWDFImpressionMeetingTokenMalformed}},
      {"bad timestamp", "12ab;secret-cookie", true, 5000, "dest-9", {kWDFImpressionMeetingTokenBadTimestamp}},
      {"huge timestamp", "1e300;secret-cookie", true, 5000, "dest-9", {kWDFImpressionMeetingTokenBadTimestamp}},
      {"routing not asked for", "5000;secret-cookie-same", false, 5000, "before", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headerManager_ = WDFStatefulHeaderManagerImpl::make(&notifications_);
    ASSERT_FALSE(headerManager_->replaceToken("5000;first").has_value());
    headerManager_->setFerrowRoutingDestination("before");
    reporter_->entries.clear();
    sender_ = WDFGRPCRequestSenderImpl::make(nullptr, delegate_, reporter_, headerManager_, client_);
    TransportAction action;
    action.headers = {{"x-qalv-meeting-token", c.tokenHeader}, {"x-ferrow-routing-destination", "dest-9"}};
    script_.set({action});
    TransportOutcome outcome;
    WDFGRPCRequestOptions options;
    options.supportFerrowHeader = c.ferrow;
    send(outcome, options);
    waitFor([&] { return outcome.done; });
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_EQ(headerManager_->currentToken()->timestamp, c.storedTimestamp);
    EXPECT_EQ(headerManager_->ferrowRoutingDestination().value_or(""), c.storedDestination);
    EXPECT_EQ(reporter_->types(), c.impressions);
  }
  expectNotLogged("secret-cookie");
}

TEST_F(GRPCTransportTest, ErrorTrailersTravelAndBadOnesAreIgnored) {
  v1::ErrorDetails details;
  details.set_resolve_meeting_error(static_cast<v1::ResolveMeetingErrorCode>(3));
  TransportAction good = TransportAction::failing(9);
  good.trailers = {{"zintra.rtc.meetings.v1.errordetails-bin", details.SerializeAsString()}};
  TransportAction bad = TransportAction::failing(9);
  bad.trailers = {{"zintra.rtc.meetings.v1.errordetails-bin", std::string("\xff\xff\x01garbage", 10)}};
  script_.set({good, bad});
  TransportOutcome first, second;
  send(first);
  waitFor([&] { return first.done; });
  send(second);
  waitFor([&] { return second.done; });
  std::optional<v1::ErrorDetails> read = WDFErrorDetailsFromError(first.error);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(static_cast<int>(read->resolve_meeting_error()), 3);
  EXPECT_FALSE(WDFErrorDetailsFromError(second.error).has_value());
  EXPECT_EQ(second.error->code(), 9);
}

TEST_F(GRPCTransportTest, SessionClientsSendOnceWithTheirHeadersAndFlags) {
  headerManager_->setFerrowRoutingDestination("dest-7");
  auto sessions = std::make_shared<WDFSessionClient>(realClient_, sender_);
  auto support = std::make_shared<WDFRTCSupportClient>(realClient_, sender_);
  TransportAction created;
  created.headers = {{"x-answer", "a1"}};
  script_.set({created, TransportAction::failing(14), TransportAction::failing(14)});

  v1::CreateMediaSessionRequest create;
  create.mutable_media_session()->set_name("ms");
  std::shared_ptr<const v1::MediaSession> session;
  BOJSessionClient::Headers answerHeaders;
  int sessionCompletions = 0;
  std::optional<Error> failed;
  sessions->createMediaSession(create, {{"X-Extra", "e"}, {"X-Ferrow-Routing-Destination", "mine"}}, 10,
                               [&](auto response, auto headers, auto error) {
                                 ++sessionCompletions;
                                 session = response;
                                 answerHeaders = headers;
                               });
  waitFor([&] { return sessionCompletions == 1; });
  ASSERT_TRUE(session);
  EXPECT_EQ(session->name(), "ms-created");
  EXPECT_EQ(header(answerHeaders, "x-answer"), "a1");
  WDFGRPCMetadata sent = script_.calls()[0].metadata;
  EXPECT_EQ(header(sent, "x-extra"), "e");
  // The sender's own routing destination wins over the caller's.
  EXPECT_EQ(header(sent, "x-ferrow-routing-destination"), "dest-7");

  // Failures are not retried.
  sessions->createMediaSession(create, {}, 0, [&](auto, auto, auto error) {
    ++sessionCompletions;
    failed = error;
  });
  waitFor([&] { return sessionCompletions == 2; });
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(failed->code(), 14);

  std::optional<Error> supportError;
  bool supportDone = false;
  support->writeSessionLog({}, -1, [&](auto, auto, auto error) {
    supportDone = true;
    supportError = error;
  });
  waitFor([&] { return supportDone; });
  EXPECT_EQ(supportError->code(), 14);
  std::vector<TransportCall> calls = script_.calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[2].method, "WriteConferenceSessionLog");
  EXPECT_EQ(header(calls[2].metadata, "x-ferrow-routing-destination"), "<none>");
}

TEST(GRPCClientTest, EnvironmentZeroHasNoStubsAndFailsWithUnimplemented) {
  WDFGRPCEnvironments environments;
  environments.meetings = 0;
  auto client = std::make_shared<WDFGRPCClientImpl>(environments);
  EXPECT_FALSE(client->stubs().meetingSpaceService);
  EXPECT_FALSE(client->stubs().broadcastViewService);
  EXPECT_FALSE(client->channelForBackEnd(WDFBackEnd::kMeetings));
  std::optional<Error> error;
  client->startUnaryCall(kGetSpacePath, "", {}, [&](auto, auto e) { error = e; });
  MainRunLoop::runUntilIdle();
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code(), 12);

  environments.meetings = 1;
  environments.las = 2;
  auto full = std::make_shared<WDFGRPCClientImpl>(environments);
  EXPECT_TRUE(full->stubs().meetingPollService);
  EXPECT_TRUE(full->stubs().broadcastViewService);
  EXPECT_FALSE(full->stubs().rtcSupportService);
  EXPECT_EQ(full->addressForBackEnd(WDFBackEnd::kMeetings),
            WDFEnvironmentUtil::meetingsGRPCHostForEnvironment(1) + ":443");
}

TEST(GRPCClientTest, EnvironmentTableAndLoopbackDetection) {
  const std::string production = WDFEnvironmentUtil::meetingsGRPCHostForEnvironment(1);
  for (uint64_t environment : {1, 4, 13, 99}) {
    SCOPED_TRACE(environment);
    EXPECT_EQ(WDFEnvironmentUtil::meetingsGRPCHostForEnvironment(environment), production);
  }
  EXPECT_NE(WDFEnvironmentUtil::lasGRPCHostForEnvironment(13), WDFEnvironmentUtil::lasGRPCHostForEnvironment(1));
  EXPECT_NE(WDFEnvironmentUtil::meetingsGRPCHostForEnvironment(5), WDFEnvironmentUtil::meetingsGRPCHostForEnvironment(6));
  for (uint64_t environment : {1, 2, 7, 13}) {
    const std::string url = WDFEnvironmentUtil::tolvanesLoksetBaseURLForEnvironment(environment);
    EXPECT_TRUE(url.ends_with("/tolvanes/v1_meetings/")) << url;
  }
  const std::pair<const char*, bool> addresses[] = {
      {"127.0.0.1:5000", true},   {"127.8.9.10:1", true},  {"localhost:80", true},
      {"[::1]:443", true},        {"128.0.0.1:443", false}, {"meetings.example.test:443", false},
      {"127.0.0.1.evil.test:443", false}, {"[::2]:443", false}, {"", false},
  };
  for (const auto& [address, loopback] : addresses) {
    EXPECT_EQ(WDFEnvironmentUtil::isLoopbackAddress(address), loopback) << address;
  }
  WDFEnvironmentUtil::setEndpointOverride(WDFBackEnd::kLAS, "127.0.0.1:7000");
  EXPECT_EQ(WDFEnvironmentUtil::addressForBackEnd(WDFBackEnd::kLAS, 4), "127.0.0.1:7000");
  WDFEnvironmentUtil::setEndpointOverride(WDFBackEnd::kLAS, "");
  EXPECT_EQ(WDFEnvironmentUtil::addressForBackEnd(WDFBackEnd::kLAS, 4),
            WDFEnvironmentUtil::lasGRPCHostForEnvironment(4) + ":443");
}

}  // namespace
