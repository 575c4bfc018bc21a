#include "orvandakit/Clients/Qem/AppRouter/CallsAppRouterGuestRegistrationServiceImpl.h"

#include <gtest/gtest.h>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "app/Logging/EUKSafeParameter.h"
#include "orvandakit/Clients/Qem/AppRouter/CallsAppRouterTestSupport.h"

namespace {

using Router = CallsAppRouterGuestRegistrationServiceImpl;

const EUKAccountIDRef kAccountA = EUKTumoAccountID::accountIDWithTumoID("111");
const EUKAccountIDRef kAccountB = EUKTumoAccountID::accountIDWithTumoID("222");
const QEMLinkSource kExternal = QEMLinkSource::linkSourceWithType(QEMLinkSourceTypeExternal);
const QEMLinkSource kInApp = QEMLinkSource::linkSourceWithType(QEMLinkSourceTypeInApp);

VoskParseResult ResultWith(LinkTarget target, std::optional<std::string> code = "abc-defg-hij") {
  VoskParseResult result;
  result.meetingCode = std::move(code);
  result.linkTarget = std::move(target);
  return result;
}

class CallsAppRouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recorder_.foreground = {kAccountA};
    recorder_.active = {kAccountA, kAccountB};
    recorder_.identities = {{"huidB", kAccountB}};
  }

  // Routes as the host does and answers the error, if any.
  std::optional<Error> open(const std::string& url, const QEMLinkSource& source = kExternal) {
    // Kept: the host keeps its router, and alerts call back into it.
    router_ = recorder_.makeRouter();
    std::optional<Error> error;
    const bool ok = router_->requestOpenURL(platform::app::URL{url}, source, error);
    EXPECT_EQ(ok, !error.has_value());
    return error;
  }

  RouterRecorder recorder_;
  std::shared_ptr<Router> router_;
};

TEST_F(CallsAppRouterTest, TableOfLinks) {
  const LinkTarget::DirectMeeting greenroom{"inviter-9", false, "conv-1", DirectCallJoinFlow::openGreenroom, false};
  recorder_.parser->table = {
      {"test:calls-tab", ResultWith(LinkTarget{LinkTarget::CallsTab{}})},
      {"test:direct-greenroom", ResultWith(LinkTarget{greenroom})},
      {"test:no-code", ResultWith(LinkTarget{LinkTarget::VideoMeeting{}}, std::nullopt)},
      {"test:live-sharing", ResultWith(LinkTarget{LinkTarget::LiveSharingMeeting{"com.example.app"}})},
      {"test:no-target", VoskParseResult{}},
  };
  struct Case {
    const char* url;
    bool signedIn;
    std::optional<CallAppRouterError> error;
    bool switchesTab;
    const char* joinedCode;  // nullptr: no call
    const char* account;     // identifier of the call's account
    std::vector<std::pair<std::string, int64_t>> impressions;
    int callsTabShown;
  };
  const std::string tooLong = "https://vosk.example.test/" + std::string(65, 'a');
  const Case cases[] = {
      {"https://vosk.example.test/abc-defg-hij", true, std::nullopt, true, "abc-defg-hij", "111", {}, 0},
      {"HTTPS://VOSK.example.test/abc-defg-hij?x=1#f", true, std::nullopt, true, "abc-defg-hij", "111", {}, 0},
      {"zvosk://abc-defg-hij", true, std::nullopt, true, "abc-defg-hij", "111", {{"111", 6990}}, 0},
      {"zvosk://abc-defg-hij?huid=huidB", true, std::nullopt, true, "abc-defg-hij", "222", {{"222", 6990}}, 0},
      {"https://vosk.example.test/abc?huid=unknown", true, std::nullopt, true, "abc", "111", {}, 0},
      // Without an account the link still reaches its handler, which fails.
      {"zvosk://abc-defg-hij", false, CallAppRouterError::noAccount, true, nullptr, nullptr, {}, 0},
      {"https://other.example.test/abc", true, CallAppRouterError::cannotRoute, false, nullptr, nullptr, {}, 0},
      {"ftp://vosk.example.test/abc", true, CallAppRouterError::cannotRoute, false, nullptr, nullptr, {}, 0},
      {"https://vosk.example.test/a/b", true, CallAppRouterError::cannotRoute, false, nullptr, nullptr, {}, 0},
      {"https://vosk.example.test/%2e%2e", true, CallAppRouterError::cannotRoute, false, nullptr, nullptr, {}, 0},
      {"zvosk://abc;rm -rf /", true, CallAppRouterError::cannotRoute, false, nullptr, nullptr, {}, 0},
      {"zvosk://", true, CallAppRouterError::cannotRoute, false, nullptr, nullptr, {}, 0},
      {"", true, CallAppRouterError::cannotRoute, false, nullptr, nullptr, {}, 0},
      {"not a link", true, CallAppRouterError::cannotRoute, false, nullptr, nullptr, {}, 0},
      {tooLong.c_str(), true, CallAppRouterError::cannotRoute, false, nullptr, nullptr, {}, 0},
      {"test:calls-tab", true, std::nullopt, true, nullptr, nullptr, {}, 1},
      {"test:direct-greenroom", true, std::nullopt, false, "abc-defg-hij", "111", {{"111", 9805}}, 0},
      {"test:no-code", true, CallAppRouterError::noMeetingCode, true, nullptr, nullptr, {}, 0},
      {"test:live-sharing", true, CallAppRouterError::cannotRoute, true, nullptr, nullptr, {}, 0},
      {"test:no-target", true, CallAppRouterError::cannotRoute, false, nullptr, nullptr, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    recorder_ = RouterRecorder{};
    SetUp();
    recorder_.parser->table = {
        {"test:calls-tab", ResultWith(LinkTarget{LinkTarget::CallsTab{}})},
        {"test:direct-greenroom", ResultWith(LinkTarget{greenroom})},
        {"test:no-code", ResultWith(LinkTarget{LinkTarget::VideoMeeting{}}, std::nullopt)},
        {"test:live-sharing", ResultWith(LinkTarget{LinkTarget::LiveSharingMeeting{"com.example.app"}})},
        {"test:no-target", VoskParseResult{}},
    };
    if (!c.signedIn) {
      recorder_.foreground.clear();
      recorder_.active.clear();
    }
    const auto error = open(c.url);
    if (c.error) {
      ASSERT_TRUE(error.has_value());
      EXPECT_EQ(error->domain(), kCallAppRouterErrorDomain);
      EXPECT_EQ(error->code(), static_cast<long>(*c.error));
    } else {
      EXPECT_FALSE(error.has_value()) << error->description();
    }
    EXPECT_EQ(recorder_.tabSwitches, c.switchesTab ? std::vector<int64_t>{3} : std::vector<int64_t>{});
    EXPECT_EQ(recorder_.impressions, c.impressions);
    EXPECT_EQ(recorder_.callsTabShown, c.callsTabShown);
    if (!c.joinedCode) {
      EXPECT_TRUE(recorder_.calls.empty());
      continue;
    }
    ASSERT_EQ(recorder_.calls.size(), 1u);
    const auto& call = recorder_.calls[0];
    EXPECT_EQ(call.account->identifier(), c.account);
    auto* info = dynamic_cast<const QEMMeetingCodeResolveInfo*>(call.resolveInfo.get());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->meetingCode(), c.joinedCode);
    EXPECT_EQ(call.options->callType(), 1);
    EXPECT_EQ(call.options->clientID(), 2);
    // An outside link without a hashed user id: startup code 6, source 1.
    EXPECT_EQ(call.options->startUpEventCode(), 6);
    EXPECT_EQ(info->source(), 1);
  }
}

TEST_F(CallsAppRouterTest, DirectGreenroomCarriesTheTargetsConversationAndInviter) {
  recorder_.parser->table = {
      {"test:direct", ResultWith(LinkTarget{LinkTarget::DirectMeeting{"inviter-9", false, "conv-1",
                                                                       DirectCallJoinFlow::openGreenroom, true}})}};
  ASSERT_FALSE(open("test:direct", kInApp).has_value());
  ASSERT_EQ(recorder_.calls.size(), 1u);
  auto* info = dynamic_cast<const QEMMeetingCodeResolveInfo*>(recorder_.calls[0].resolveInfo.get());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->conversationID(), std::optional<std::string>("conv-1"));
  EXPECT_EQ(info->inviterTumoID(), std::optional<std::string>("inviter-9"));
  EXPECT_EQ(info->source(), 2);
  EXPECT_EQ(recorder_.calls[0].options->startUpEventCode(), 7);
  EXPECT_EQ(recorder_.impressions, (std::vector<std::pair<std::string, int64_t>>{{"111", 9806}}));
}

TEST_F(CallsAppRouterTest, LinkSourceAndTransitionComeFromTheCallerAndTheResult) {
  VoskParseResult result = ResultWith(LinkTarget{LinkTarget::VideoMeeting{}});
  result.isTransitionAnimated = false;
  result.linkSource = kExternal;  // the router replaces what the parser put here
  result.intentSource = "226";
  recorder_.parser->table = {{"test:join", result}};
  ASSERT_FALSE(open("test:join", kInApp).has_value());
  ASSERT_EQ(recorder_.calls.size(), 1u);
  EXPECT_EQ(recorder_.calls[0].options->startUpEventCode(), 7);
  EXPECT_EQ(recorder_.calls[0].options->transitionType(), 2);
  EXPECT_EQ(dynamic_cast<const QEMMeetingCodeResolveInfo&>(*recorder_.calls[0].resolveInfo).source(), 18);
}

TEST(CallsAppRouterRulesTest, MeetingCodeSource) {
  struct Case {
    std::optional<std::string> intentSource;
    std::optional<int64_t> linkSourceType;
    int64_t source;
  };
  const Case cases[] = {
      {"133", 1, 3},  {"179", 1, 4},          {"185", 1, 6},  {"193", 2, 14},
      {"226", 1, 18}, {"256", 1, 24},         {"227", 1, 1},  {"227", 2, 2},
      {"227", 0, 2},  {std::nullopt, 3, 1},   {" 226", 2, 2}, {std::nullopt, std::nullopt, 1},
  };
  for (const Case& c : cases) {
    VoskParseResult result;
    result.intentSource = c.intentSource;
    result.linkSource.reset();
    if (c.linkSourceType) result.linkSource = QEMLinkSource::linkSourceWithType(*c.linkSourceType);
    EXPECT_EQ(Router::meetingCodeSource(result), c.source) << c.intentSource.value_or("-");
  }
}

TEST(CallsAppRouterRulesTest, FallbackLinkEncodesEverythingButLettersDigitsAndDash) {
  struct Case {
    const char* code;
    bool fromAlias;
    const char* link;
  };
  const Case cases[] = {
      {"abc-defg-hij", false, "https://vosk.example.test/abc-defg-hij"},
      {"team-sync", true, "https://vosk.example.test/lookup/team-sync"},
      {"../../evil?x=1#y", false, "https://vosk.example.test/%2E%2E%2F%2E%2E%2Fevil%3Fx%3D1%23y"},
      {"a b_c.d~e", true, "https://vosk.example.test/lookup/a%20b%5Fc%2Ed%7Ee"},
      {"\xC3\xA9t\xC3\xA9", false, "https://vosk.example.test/%C3%A9t%C3%A9"},
      {"@host", false, "https://vosk.example.test/%40host"},
  };
  for (const Case& c : cases) {
    VoskParseResult result;
    result.meetingCode = c.code;
    result.fromAlias = c.fromAlias;
    EXPECT_EQ(Router::fallbackLink("vosk.example.test", result), std::optional<std::string>(c.link)) << c.code;
  }
  EXPECT_EQ(Router::fallbackLink("vosk.example.test", VoskParseResult{}), std::nullopt);
}

TEST_F(CallsAppRouterTest, DefaultAccountSkipsActiveAccountsWithoutAccountSystemIDs) {
  auto router = recorder_.makeRouter();
  std::optional<Error> error;
  EXPECT_EQ(router->defaultAccountID(error), kAccountA);

  recorder_.foreground.clear();
  recorder_.active = {EUKNoAccountID::sharedInstance(), kAccountB};
  EXPECT_EQ(router->defaultAccountID(error), kAccountB);
  EXPECT_FALSE(error.has_value());

  recorder_.active = {EUKNoAccountID::sharedInstance()};
  EXPECT_EQ(router->defaultAccountID(error), nullptr);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code(), static_cast<long>(CallAppRouterError::noAccount));
}

TEST_F(CallsAppRouterTest, SignInRedirects) {
  struct Case {
    const char* url;
    bool accepts;
    std::optional<CallAppRouterError> error;
    bool reachesSignIn;
  };
  const Case cases[] = {
      {"https://cse.example.test/callback?code=1", true, std::nullopt, true},
      {"https://cse.example.test/callback?code=1", false, CallAppRouterError::cannotRoute, true},
      // Exact host comparison: capitals go to the link parser, which refuses.
      {"https://CSE.example.test/callback", true, CallAppRouterError::cannotRoute, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    recorder_.signInURLs.clear();
    recorder_.tabSwitches.clear();
    recorder_.signInAccepts = c.accepts;
    const auto error = open(c.url);
    EXPECT_EQ(error ? std::optional<long>(error->code()) : std::nullopt,
              c.error ? std::optional<long>(static_cast<long>(*c.error)) : std::nullopt);
    EXPECT_EQ(recorder_.signInURLs.size(), c.reachesSignIn ? 1u : 0u);
    EXPECT_TRUE(recorder_.tabSwitches.empty());
  }
}

TEST_F(CallsAppRouterTest, RedirectsLeaveOnlyAsWebLinksWithTheHashedIDOnlyForMeetingHosts) {
  struct Case {
    const char* dest;
    std::optional<CallAppRouterError> error;
    const char* opened;  // nullptr: nothing opened
    bool withHashedUserID;
    size_t calls;
  };
  const Case cases[] = {
      {"https://dial.example.test/info", std::nullopt, "https://dial.example.test/info", true, 0},
      {"https://VOSK.example.test/a/b", std::nullopt, "https://VOSK.example.test/a/b", true, 0},
      {"http://elsewhere.example.test/page", std::nullopt, "http://elsewhere.example.test/page", false, 0},
      {"file:///etc/passwd", CallAppRouterError::cannotRoute, nullptr, false, 0},
      {"javascript:alert(1)", CallAppRouterError::cannotRoute, nullptr, false, 0},
      {"other-app://x", CallAppRouterError::cannotRoute, nullptr, false, 0},
      // A browser would go to the first host; the meeting host is a decoy.
      {"https://evil.example.test\\@vosk.example.test/a", CallAppRouterError::cannotRoute, nullptr, false, 0},
      // User info names no host: the host reached is the meeting host.
      {"https://evil.example.test@dial.example.test/a", std::nullopt, "https://evil.example.test@dial.example.test/a",
       true, 0},
      // A destination that is itself a meeting link joins inside.
      {"https://vosk.example.test/abc-defg-hij", std::nullopt, nullptr, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dest);
    recorder_ = RouterRecorder{};
    SetUp();
    VoskParseResult outer = ResultWith(LinkTarget{LinkTarget::Redirect{c.dest}});
    outer.hashedUserID = "huid-1";
    recorder_.parser->table = {{"test:redirect", outer}};
    const auto error = open("test:redirect");
    EXPECT_EQ(error ? std::optional<long>(error->code()) : std::nullopt,
              c.error ? std::optional<long>(static_cast<long>(*c.error)) : std::nullopt);
    EXPECT_EQ(recorder_.calls.size(), c.calls);
    if (!c.opened) {
      EXPECT_TRUE(recorder_.opener->opened.empty());
      continue;
    }
    ASSERT_EQ(recorder_.opener->opened.size(), 1u);
    EXPECT_EQ(recorder_.opener->opened[0].url, c.opened);
    EXPECT_EQ(recorder_.opener->opened[0].hashedUserID,
              c.withHashedUserID ? std::optional<std::string>("huid-1") : std::nullopt);
  }
}

TEST_F(CallsAppRouterTest, RedirectToAnotherRedirectOpensTheFirstDestinationOutside) {
  VoskParseResult outer = ResultWith(LinkTarget{LinkTarget::Redirect{"https://vosk.example.test/r/2"}});
  outer.hashedUserID = "huid-1";
  recorder_.parser->table = {
      {"test:redirect", outer},
      {"https://vosk.example.test/r/2", ResultWith(LinkTarget{LinkTarget::Redirect{"https://vosk.example.test/r/3"}})}};
  EXPECT_FALSE(open("test:redirect").has_value());
  ASSERT_EQ(recorder_.opener->opened.size(), 1u);
  EXPECT_EQ(recorder_.opener->opened[0].url, "https://vosk.example.test/r/2");
  EXPECT_EQ(recorder_.opener->opened[0].hashedUserID, std::optional<std::string>("huid-1"));
}

TEST_F(CallsAppRouterTest, DirectCallFromOutsideAsksFirstAndOnlyTheCallActionPlacesIt) {
  const LinkTarget::DirectMeeting direct{"inviter-9", true, "conv-1", DirectCallJoinFlow::newDirectCall, false};
  VoskParseResult result = ResultWith(LinkTarget{direct});
  result.isTransitionAnimated = false;
  recorder_.parser->table = {{"test:direct-call", result}};

  ASSERT_FALSE(open("test:direct-call", kExternal).has_value());
  EXPECT_TRUE(recorder_.tabSwitches.empty());
  ASSERT_EQ(recorder_.confirmations.size(), 1u);
  EXPECT_TRUE(recorder_.contactLookups.empty());
  EXPECT_TRUE(recorder_.calls.empty());

  recorder_.confirmations[0].onCall();
  ASSERT_EQ(recorder_.calls.size(), 1u);
  EXPECT_EQ(recorder_.contactLookups, std::vector<std::string>{"inviter-9"});
  auto* info = dynamic_cast<const QEMCallingContactResolveInfo*>(recorder_.calls[0].resolveInfo.get());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->conversationID(), std::optional<std::string>("conv-1"));
  EXPECT_EQ(recorder_.calls[0].options->callType(), 2);
  EXPECT_EQ(recorder_.calls[0].options->transitionType(), 1);

  // From inside the app the call is placed at once.
  recorder_.calls.clear();
  recorder_.confirmations.clear();
  ASSERT_FALSE(open("test:direct-call", kInApp).has_value());
  EXPECT_TRUE(recorder_.confirmations.empty());
  EXPECT_EQ(recorder_.calls.size(), 1u);
}

TEST_F(CallsAppRouterTest, DirectCallContactFailureShowsARetrySnackbar) {
  recorder_.contactsFail = true;
  recorder_.parser->table = {{"test:direct-call", ResultWith(LinkTarget{LinkTarget::DirectMeeting{
                                                      "inviter-9", false, "c", DirectCallJoinFlow::newDirectCall}})}};
  ASSERT_FALSE(open("test:direct-call", kInApp).has_value());
  EXPECT_TRUE(recorder_.calls.empty());
  ASSERT_EQ(recorder_.snackbars->shown.size(), 1u);
  EXPECT_EQ(recorder_.snackbars->shown[0].second, QEMSnackbarCategoryNotice);
}

TEST_F(CallsAppRouterTest, ClaimsAndHostAnswers) {
  auto router = recorder_.makeRouter();
  EXPECT_EQ(router->supportedURLs(), (QEMAppRouterGuestRegistrationService::Claims{
                                         {"vosk.example.test/", 4}, {"dial.example.test/", 4}, {"cse.example.test/", 4}}));
  EXPECT_EQ(router->supportedSchemes(), (QEMAppRouterGuestRegistrationService::Claims{{"zvosk", 4}}));
  EXPECT_TRUE(router->canOpenURL(platform::app::URL{"garbage"}, kExternal));
  EXPECT_FALSE(router->canContinueUserActivity(platform::app::UserActivity{}));
}

TEST_F(CallsAppRouterTest, RoutingFailureLogsOneLineWithTheURLAsUserData) {
  auto recorder = std::make_shared<RecordingSyncLogger>();
  EUKLogMultiplexer::sharedInstance()->addSyncLogger(recorder);
  open("https://other.example.test/secret-path");
  EUKLogMultiplexer::sharedInstance()->removeSyncLogger(recorder);
  std::vector<std::shared_ptr<EUKLogMessage>> lines;
  for (auto& m : recorder->messages()) {
    if (m->formattedString() && m->formattedString()->find("secret-path") != std::string::npos) lines.push_back(m);
  }
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_TRUE(lines[0]->safeParameters().has_value());
  ASSERT_FALSE(lines[0]->safeParameters()->empty());
  // 2: server-known user data, never a plain string of the line's format.
  EXPECT_EQ(lines[0]->safeParameters()->at(0)->type(), 2u);
  EXPECT_EQ(lines[0]->format()->find("secret-path"), std::string::npos);
}

}  // namespace
