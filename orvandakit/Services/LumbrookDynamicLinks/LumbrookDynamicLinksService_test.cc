#include "orvandakit/Services/LumbrookDynamicLinks/LumbrookDynamicLinksServiceImpl.h"

#include <gtest/gtest.h>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "orvandakit/Clients/Qem/AppRouter/CallsAppRouterTestSupport.h"
#include "platform/network/testing/LoopbackHttpServer.h"

namespace {

using platform::network::LoopbackHttpResponse;
using platform::network::LoopbackHttpServer;

constexpr const char* kAPIKey = "k-0123456789abcdefghijklmnopqrstuvwxyzAB";
const QEMLinkSource kExternal = QEMLinkSource::linkSourceWithType(QEMLinkSourceTypeExternal);

class DynamicLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recorder_.foreground = {EUKTumoAccountID::accountIDWithTumoID("111")};
    router_ = recorder_.makeRouter();
    DynamicLinkResolverSettings settings;
    settings.domain = "dl.example.test";
    settings.endpoint = server_.url("/resolve");
    settings.apiKey = kAPIKey;
    service_ = std::make_shared<LumbrookDynamicLinksServiceImpl>(
        settings.domain, std::make_shared<HttpDynamicLinkResolver>(settings), [this] { return router_; });
  }
  void TearDown() override { server_.stop(); }

  std::optional<Error> open(const std::string& url) {
    std::optional<Error> error;
    const bool ok = service_->requestOpenURL(platform::app::URL{url}, kExternal, error);
    EXPECT_EQ(ok, !error.has_value());
    return error;
  }
  std::string joinedCode() const {
    if (recorder_.calls.size() != 1) return "";
    auto* info = dynamic_cast<const QEMMeetingCodeResolveInfo*>(recorder_.calls[0].resolveInfo.get());
    return info ? info->meetingCode() : "";
  }

  LoopbackHttpServer server_;
  RouterRecorder recorder_;
  std::shared_ptr<CallsAppRouterGuestRegistrationServiceImpl> router_;
  std::shared_ptr<LumbrookDynamicLinksServiceImpl> service_;
};

TEST_F(DynamicLinksTest, LongAndShortLinksReachTheRouterOnce) {
  struct Case {
    const char* url;
    const char* answer;  // nullptr: the resolver must not be asked
  };
  const Case cases[] = {
      {"https://dl.example.test/?link=https%3A%2F%2Fvosk.example.test%2Fabc-defg-hij", nullptr},
      {"https://DL.example.test/x?apn=1&link=zvosk%3A%2F%2Fabc-defg-hij", nullptr},
      {"zvosk-wmk://open?link=https%3A%2F%2Fvosk.example.test%2Fabc-defg-hij", nullptr},
      {"https://dl.example.test/Ab12", R"({"link": "https://vosk.example.test/abc-defg-hij"})"},
      {"zvosk-wmk://short/Ab12", R"({"link": "zvosk://abc-defg-hij", "other": 1})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    recorder_.calls.clear();
    const int before = static_cast<int>(server_.requests().size());
    if (c.answer) server_.setResponse(200, c.answer);
    EXPECT_FALSE(open(c.url).has_value());
    EXPECT_EQ(joinedCode(), "abc-defg-hij");
    const auto requests = server_.requests();
    ASSERT_EQ(static_cast<int>(requests.size()) - before, c.answer ? 1 : 0);
    if (!c.answer) continue;
    const auto& request = requests.back();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target.rfind("/resolve?link=", 0), 0u) << request.target;
    EXPECT_EQ(request.headers.get("X-Api-Key"), std::optional<std::string>(kAPIKey));
  }
}

TEST_F(DynamicLinksTest, TargetlessUnresolvableAndBadAnswersFailWithCannotRoute) {
  struct Case {
    const char* url;
    std::optional<LoopbackHttpResponse> answer;
  };
  const Case cases[] = {
      {"https://dl.example.test/?link=", std::nullopt},
      {"https://dl.example.test/Ab12", LoopbackHttpResponse(200, R"({"link": null})")},
      {"https://dl.example.test/Ab12", LoopbackHttpResponse(200, R"({})")},
      {"https://other.example.test/Ab12", std::nullopt},
      {"http://dl.example.test/Ab12", std::nullopt},
      {"ftp://x", std::nullopt},
      {"", std::nullopt},
      {"https://dl.example.test/Ab12", LoopbackHttpResponse(200, "not json")},
      {"https://dl.example.test/Ab12", LoopbackHttpResponse(200, "[\"https://vosk.example.test/abc\"]")},
      {"https://dl.example.test/Ab12", LoopbackHttpResponse(200, R"({"link": 5})")},
      {"https://dl.example.test/Ab12", LoopbackHttpResponse(500, R"({"link": "https://vosk.example.test/abc"})")},
      {"https://dl.example.test/Ab12", LoopbackHttpResponse(200, std::string(100000, '{'))},
      {"https://dl.example.test/Ab12", LoopbackHttpResponse(302).withHeader("Location", "https://vosk.example.test/a")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    if (c.answer) server_.setResponse(*c.answer);
    const auto error = open(c.url);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->domain(), kCallAppRouterErrorDomain);
    EXPECT_EQ(error->code(), static_cast<long>(CallAppRouterError::cannotRoute));
    EXPECT_TRUE(recorder_.calls.empty());
  }
}

TEST_F(DynamicLinksTest, RouterErrorsComeBackUnchanged) {
  server_.setResponse(200, R"({"link": "https://elsewhere.example.test/abc"})");
  auto error = open("https://dl.example.test/Ab12");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code(), static_cast<long>(CallAppRouterError::cannotRoute));

  recorder_.foreground.clear();
  recorder_.active.clear();
  error = open("https://dl.example.test/?link=https%3A%2F%2Fvosk.example.test%2Fabc");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code(), static_cast<long>(CallAppRouterError::noAccount));
}

TEST_F(DynamicLinksTest, PendingLinkIsAskedOnceAndRouted) {
  server_.route("/resolve", LoopbackHttpResponse(200, R"({"link": "zvosk://abc-defg-hij"})"));
  service_->checkForPendingDynamicLink();
  service_->checkForPendingDynamicLink();
  EXPECT_EQ(server_.requestCount("/resolve"), 1);
  EXPECT_EQ(joinedCode(), "abc-defg-hij");
}

TEST_F(DynamicLinksTest, ClaimsActivitiesAndTheKeyStaysOutOfTheLog) {
  EXPECT_EQ(service_->supportedURLs(), (QEMAppRouterGuestRegistrationService::Claims{{"dl.example.test/", 4}}));
  EXPECT_EQ(service_->supportedSchemes(), (QEMAppRouterGuestRegistrationService::Claims{{"zvosk-wmk", 4}}));
  EXPECT_TRUE(service_->canOpenURL(platform::app::URL{"https://elsewhere/"}, kExternal));
  EXPECT_FALSE(service_->canContinueUserActivity(platform::app::UserActivity{}));
  EXPECT_FALSE(service_->continueUserActivity(platform::app::UserActivity{}, nullptr));

  auto logs = std::make_shared<RecordingSyncLogger>();
  EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs);
  server_.setResponse(500, "");
  open("https://dl.example.test/Ab12");
  server_.setResponse(200, R"({"link": "https://vosk.example.test/abc"})");
  open("https://dl.example.test/Ab12");
  EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs);
  ASSERT_FALSE(logs->messages().empty());
  for (const auto& m : logs->messages()) {
    EXPECT_EQ(m->formattedString().value_or("").find(kAPIKey), std::string::npos);
  }
}

TEST(DynamicLinkEndpointTest, HttpsAnywhereHttpOnlyOnLoopback) {
  const std::pair<const char*, bool> cases[] = {
      {"https://resolver.example.test/r", true}, {"http://127.0.0.1:8080/r", true},
      {"http://localhost/r", true},               {"http://resolver.example.test/r", false},
      {"http://127.0.0.2/r", false},              {"file:///tmp/r", false},
      {"", false},                                {"gopher://127.0.0.1/", false},
  };
  for (const auto& [endpoint, allowed] : cases) EXPECT_EQ(DynamicLinkEndpointIsAllowed(endpoint), allowed) << endpoint;
}

}  // namespace

namespace {

// The program takes a claimed link before it knows the meeting: anything
// else must stay with the meeting-link checks.
TEST(DynamicLinkClaimTest, OnlyTheDomainOverHttpsAndTheOwnScheme) {
  DynamicLinkResolverSettings settings;
  settings.domain = "dl.example.test";
  const std::pair<const char*, bool> cases[] = {
      {"https://dl.example.test/Ab12", true},   {"https://DL.Example.Test/?link=x", true},
      {"zvosk-wmk://short/Ab12", true},         {"http://dl.example.test/Ab12", false},
      {"https://dl.example.test.evil/Ab12", false}, {"https://vosk.example.test/abc-defg-hij", false},
      {"zvosk://abc-defg-hij", false},          {"not a link", false},
      {"", false},
  };
  for (const auto& [url, claimed] : cases) EXPECT_EQ(DynamicLinkIsClaimed(url, settings), claimed) << url;
  settings.domain.clear();
  EXPECT_FALSE(DynamicLinkIsClaimed("https://dl.example.test/Ab12", settings));
  EXPECT_TRUE(DynamicLinkIsClaimed("zvosk-wmk://short/Ab12", settings));
}

}  // namespace
