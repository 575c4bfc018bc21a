#include "qem/Services/LinkRouter/QEMLinkRouterServiceImpl.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include "app/Logging/EUKLogLevel.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "platform/dispatch/MainRunLoop.h"
#include "qem/Libraries/FileKit/QEMTestLogLines.h"
#include "qem/Services/AppRouter/QEMAppRouterTestFakes.h"
#include "qem/Services/LinkRouter/QEMDocumentLinks.h"
#include "qem/Services/LinkRouter/QEMLinkRouterBindings.h"

using namespace qem_router_test;
using platform::app::Dictionary;
using platform::app::URL;

namespace {

class FakeAppRouter : public QEMAppRouterService {
 public:
  bool requestOpenURL(const URL& url, Completion completion) override {
    requests.push_back(url.absoluteString);
    if (takes) completion(QEMLinkRouterRequestFulfillmentStatusFulfilledByGuest, std::nullopt);
    return takes;
  }
  bool requestOpenURL(const URL& url, const EUKAccountIDRef& accountID, Completion completion) override {
    requests.push_back(url.absoluteString + " for " + accountID->identifier());
    if (takes) completion(QEMLinkRouterRequestFulfillmentStatusFulfilledByGuest, std::nullopt);
    return takes;
  }
  bool takes = false;
  std::vector<std::string> requests;
};

struct OpenRequest {
  std::string url;
  std::optional<ASWLinkOpenerOptions> options;
  std::optional<std::string> hashedUserId;
};

class FakeLinkOpener : public ASWLinkOpener {
 public:
  explicit FakeLinkOpener(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
  void openURL(const URL& url, const std::optional<ASWLinkOpenerOptions>& options,
               const std::optional<std::string>& hashedUserId, Completion completion) override {
    journal_->push_back("opener.open:" + url.absoluteString);
    requests.push_back({url.absoluteString, options, hashedUserId});
    completion(succeeds, error);
  }
  bool succeeds = true;
  std::optional<Error> error;
  std::vector<OpenRequest> requests;

 private:
  std::shared_ptr<Journal> journal_;
};

class FakePreviewer : public QEMDocumentPreviewService {
 public:
  void openDocument(const std::shared_ptr<const JEOFileIDResourceKeyPair>& pair, Completion completion) override {
    pairs.push_back(pair);
    completion(opens, opens ? std::nullopt : std::optional<Error>(Error("Preview", 1)));
  }
  void closeWithAnimation(bool) override {}
  void closeWithAnimation(bool, std::function<void()> completion) override { completion(); }
  bool opens = true;
  std::vector<std::shared_ptr<const JEOFileIDResourceKeyPair>> pairs;
};

class FakePellark : public QEMPellarkProtectedService {
 public:
  explicit FakePellark(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
  void ensureInitialized() override { journal_->push_back("pellark.ensureInitialized"); }
  std::shared_ptr<const QEMPellarkServiceOptions> options() const override { return nullptr; }

 private:
  std::shared_ptr<Journal> journal_;
};

struct Outcome {
  QEMLinkRouterRequestFulfillmentStatus status;
  std::optional<platform::app::Error> error;
};

class LinkRouterTest : public ::testing::Test {
 protected:
  void SetUp() override { sso->addIdentity("u1", "hashed-u1"); }

  std::shared_ptr<QEMLinkRouterServiceImpl> makeRouter(EUKAccountIDRef account = accountID("u1")) {
    auto deps = std::make_shared<QEMLinkRouterServiceDependencies>();
    deps->accountID = account;
    deps->appRouterServiceInjector = [r = appRouter] { return r; };
    deps->pellarkProtectedServiceInjector = [p = pellark] { return p; };
    deps->documentPreviewServiceInjector = [this] { return previewer; };
    deps->SSOServiceInjector = [s = sso] { return s; };
    return std::make_shared<QEMLinkRouterServiceImpl>(deps, system, opener);
  }

  QEMLinkRouterService::Completion record() {
    return [this](QEMLinkRouterRequestFulfillmentStatus status, const std::optional<platform::app::Error>& error) {
      outcomes.push_back({status, error});
    };
  }

  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  std::shared_ptr<FakeAppRouter> appRouter = std::make_shared<FakeAppRouter>();
  std::shared_ptr<FakeSSO> sso = std::make_shared<FakeSSO>();
  std::shared_ptr<FakePellark> pellark = std::make_shared<FakePellark>(journal);
  std::shared_ptr<FakePreviewer> previewer;
  std::shared_ptr<FakeSystemURLOpening> system = std::make_shared<FakeSystemURLOpening>();
  std::shared_ptr<FakeLinkOpener> opener = std::make_shared<FakeLinkOpener>(journal);
  std::vector<Outcome> outcomes;
};

TEST_F(LinkRouterTest, AClaimedURLNeverReachesTheLinkOpener) {
  appRouter->takes = true;
  auto router = makeRouter();
  router->requestOpenURL(URL{"https://meet.zintra.com/a"}, record());
  router->requestOpenURL(URL{"https://meet.zintra.com/b"},
                         Dictionary{{kRUQBelmarKitOpenInOverrideAppStoreOnlyOption, std::any(true)}}, record());
  router->requestOpenURLWithSessionCompletion(URL{"https://meet.zintra.com/c"}, [](int64_t) {}, record());
  router->requestOpenURL(URL{"https://meet.zintra.com/d"}, URL{"https://r/"}, [](const URL&) { return true; }, record());
  EXPECT_TRUE(opener->requests.empty());
  ASSERT_EQ(outcomes.size(), 4u);
  for (const auto& o : outcomes) EXPECT_EQ(o.status, QEMLinkRouterRequestFulfillmentStatusFulfilledByGuest);
}

TEST_F(LinkRouterTest, OptionsPickTheOpenInOverride) {
  auto router = makeRouter();
  struct Case {
    Dictionary options;
    std::optional<int64_t> override;  // nullopt: no link-opener options at all
  } cases[] = {
      {{}, std::nullopt},
      {{{kRUQBelmarKitOpenInOverrideUsePreferredAppNoPromptOption, std::any(true)},
        {kRUQBelmarKitOpenInOverrideAppStoreOnlyOption, std::any(true)}},
       ASWOpenInOverridePreferredAppNoPrompt},
      {{{kRUQBelmarKitOpenInOverrideUniversalLinksOnlyOption, std::any(true)}}, ASWOpenInOverrideUniversalLinksOnly},
      {{{kRUQBelmarKitOpenInOverrideAppStoreOnlyOption, std::any(true)}}, ASWOpenInOverrideAppStoreOnly},
      {{{kRUQBelmarKitOpenInOverrideUsePreferredAppNoPromptOption, std::any(false)}}, ASWOpenInOverrideNone},
      {{{"unknown", std::any(true)}}, ASWOpenInOverrideNone},
  };
  for (const auto& c : cases) {
    opener->requests.clear();
    router->requestOpenURL(URL{"https://example.com/"}, c.options, record());
    ASSERT_EQ(opener->requests.size(), 1u);
    const auto& request = opener->requests[0];
    EXPECT_EQ(request.options.has_value(), c.override.has_value());
    if (request.options && c.override) {
      EXPECT_EQ(request.options->openInOverride, *c.override);
    }
    EXPECT_EQ(request.hashedUserId, "hashed-u1");
  }
  EXPECT_EQ(appRouter->requests.size(), std::size(cases));
}

TEST_F(LinkRouterTest, LinkOpenerOutcomesBecomeStatuses) {
  auto router = makeRouter();
  router->requestOpenURL(URL{"https://example.com/ok"}, record());
  EXPECT_EQ(*journal, (Journal{"pellark.ensureInitialized", "opener.open:https://example.com/ok"}));

  opener->succeeds = false;
  opener->error = Error("Pellark", 3);
  router->requestOpenURL(URL{"https://example.com/fail"}, record());

  QEMTestLogLines log;
  opener->error.reset();
  router->requestOpenURL(URL{"https://example.com/fail-without-error"}, record());
  opener->succeeds = true;
  opener->error = Error("Pellark", 4);
  router->requestOpenURL(URL{"https://example.com/ok-with-error"}, record());

  ASSERT_EQ(outcomes.size(), 4u);
  EXPECT_EQ(outcomes[0].status, QEMLinkRouterRequestFulfillmentStatusFulfilledExternally);
  EXPECT_EQ(outcomes[1].status, QEMLinkRouterRequestFulfillmentStatusFailed);
  EXPECT_EQ(outcomes[1].error->domain, "Pellark");
  EXPECT_EQ(outcomes[2].status, QEMLinkRouterRequestFulfillmentStatusFailed);
  EXPECT_FALSE(outcomes[2].error);
  EXPECT_EQ(outcomes[3].status, QEMLinkRouterRequestFulfillmentStatusFulfilledExternally);
  EXPECT_FALSE(outcomes[3].error);
  EXPECT_TRUE(log.contains("Expected error from Pellark for unfulfilled request", EUKLogLevelFault));
  EXPECT_TRUE(log.contains("Unexpected PellarkError despite successful request completion", EUKLogLevelFault));
}

TEST_F(LinkRouterTest, MissingCompletionLogsFailures) {
  auto router = makeRouter();
  opener->succeeds = false;
  opener->error = Error("Pellark", 3);
  QEMTestLogLines log;
  router->requestOpenURL(URL{"https://example.com/"}, nullptr);
  EXPECT_TRUE(log.contains("QEMLinkRouter failed to handle link with error Error Domain=Pellark Code=3",
                           EUKLogLevelFault));
}

TEST_F(LinkRouterTest, DocumentLinksGoToThePreviewerOnlyWithoutTheEditor) {
  const URL link{"https://docs.zintra.com/document/d/FILE1/edit?resourcekey=RK"};
  auto router = makeRouter();
  router->requestOpenURL(link, record());  // no previewer bound
  EXPECT_EQ(opener->requests.size(), 1u);

  previewer = std::make_shared<FakePreviewer>();
  router->requestOpenURL(link, record());
  ASSERT_EQ(previewer->pairs.size(), 1u);
  EXPECT_EQ(previewer->pairs[0]->identifier(), "FILE1");
  EXPECT_EQ(previewer->pairs[0]->resourceKey(), "RK");
  EXPECT_EQ(outcomes.back().status, QEMLinkRouterRequestFulfillmentStatusFulfilledInPreview);
  EXPECT_EQ(opener->requests.size(), 1u);

  previewer->opens = false;
  router->requestOpenURL(link, record());
  EXPECT_EQ(opener->requests.size(), 2u);
  EXPECT_EQ(outcomes.back().status, QEMLinkRouterRequestFulfillmentStatusFulfilledExternally);

  system->installedSchemes.insert(kQEMDocumentsAppScheme);
  router->requestOpenURL(link, record());
  EXPECT_EQ(previewer->pairs.size(), 2u);
  EXPECT_EQ(opener->requests.size(), 3u);
}

TEST_F(LinkRouterTest, RedirectorAndSessionCompletionTravelInTheOptions) {
  auto router = makeRouter();
  router->requestOpenURL(URL{"https://example.com/"}, URL{"https://redirect/"},
                         [](const URL& u) { return u.absoluteString == "x"; }, record());
  int64_t sessionResult = -1;
  router->requestOpenURLWithSessionCompletion(URL{"https://example.com/s"}, [&](int64_t v) { sessionResult = v; },
                                              record());
  ASSERT_EQ(opener->requests.size(), 2u);
  EXPECT_EQ(opener->requests[0].options->redirectorURL, URL{"https://redirect/"});
  EXPECT_TRUE(opener->requests[0].options->redirectorURLEvaluator(URL{"x"}));
  opener->requests[1].options->sessionCompletion(5);
  EXPECT_EQ(sessionResult, 5);
}

TEST_F(LinkRouterTest, RequestForAnAccountUsesThatAccountsIdentity) {
  sso->addIdentity("u2", "hashed-u2");
  auto router = makeRouter();
  router->requestOpenURLWithAccountID(URL{"https://example.com/"}, accountID("u2"), record());
  EXPECT_EQ(appRouter->requests.back(), "https://example.com/ for u2");
  EXPECT_EQ(opener->requests.back().hashedUserId, "hashed-u2");
  EXPECT_FALSE(opener->requests.back().options);

  QEMTestLogLines log;
  router->requestOpenURLWithAccountID(URL{"https://example.com/"}, accountID("nobody"), record());
  EXPECT_TRUE(log.contains("Expected valid SSOIdentity for current user", EUKLogLevelFault));
  EXPECT_FALSE(opener->requests.back().hashedUserId);
  EXPECT_EQ(outcomes.back().status, QEMLinkRouterRequestFulfillmentStatusFulfilledExternally);
}

TEST_F(LinkRouterTest, HashedUserIDIsThatOfTheRoutersAccount) {
  EXPECT_EQ(makeRouter()->hashedUserID(), "hashed-u1");
  EXPECT_FALSE(makeRouter(accountID("other"))->hashedUserID());
  EXPECT_FALSE(makeRouter(EUKNoAccountID::sharedInstance())->hashedUserID());
}

TEST_F(LinkRouterTest, InAppBrowserUsesOverrideTwoAndReportsFailures) {
  auto router = makeRouter();
  router->openURLInSVC(URL{"https://example.com/help"});
  ASSERT_EQ(opener->requests.size(), 1u);
  EXPECT_EQ(opener->requests[0].options->openInOverride, ASWOpenInOverrideInAppBrowser);
  EXPECT_FALSE(opener->requests[0].hashedUserId);
  EXPECT_TRUE(appRouter->requests.empty());

  opener->succeeds = false;
  opener->error = Error("Pellark", 9);
  QEMTestLogLines log;
  router->openURLInSVC(URL{"https://example.com/help"});
  EXPECT_TRUE(log.contains("Opening SVC via Pellark should always succeed, but failed with:", EUKLogLevelFault));
}

TEST(QEMDocumentLinksTest, EditorsOfDocumentLinks) {
  struct Case {
    const char* url;
    QEMDocumentApplication application;
    std::optional<std::string> fileID;
  } cases[] = {
      {"https://docs.zintra.com/document/d/ID1/edit", QEMDocumentApplicationDocuments, "ID1"},
      {"https://docs.zintra.com/spreadsheets/d/ID2", QEMDocumentApplicationSpreadsheets, "ID2"},
      {"https://docs.zintra.com/presentation/d/ID3/", QEMDocumentApplicationPresentations, "ID3"},
      {"https://docs.zintra.com/forms/d/ID4/edit", QEMDocumentApplicationNone, "ID4"},
      {"https://docs.zintra.com/document/d", QEMDocumentApplicationNone, std::nullopt},
      {"https://docs.zintra.com/document/x/ID5", QEMDocumentApplicationNone, "ID5"},
      {"https://DOCS.zintra.com/document/d/ID6", QEMDocumentApplicationNone, std::nullopt},
      {"https://drive.zintra.com/document/d/ID7", QEMDocumentApplicationNone, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QEMDocumentApplicationForURL(URL{c.url}), c.application) << c.url;
    EXPECT_EQ(QEMDocumentFileIDFromURL(URL{c.url}), c.fileID) << c.url;
  }
}

TEST(QEMDocumentLinksTest, InstalledEditorsAndDeepLinks) {
  FakeSystemURLOpening system;
  system.installedSchemes.insert(kQEMSpreadsheetsAppScheme);
  EXPECT_FALSE(QEMDocumentAppIsInstalled(QEMDocumentApplicationDocuments, system));
  EXPECT_TRUE(QEMDocumentAppIsInstalled(QEMDocumentApplicationSpreadsheets, system));

  QEMTestLogLines log;
  EXPECT_FALSE(QEMDocumentAppIsInstalled(QEMDocumentApplicationNone, system));
  EXPECT_FALSE(QEMDocumentAppIsInstalled(9, system));
  EXPECT_FALSE(IsAppAvailableToHandleDeepLink("https://docs.zintra.com/", system));
  EXPECT_FALSE(IsAppAvailableToHandleDeepLink("not a link", system));
  EXPECT_TRUE(log.contains("Cannot query availability for non-porla applications.", EUKLogLevelFault));
  EXPECT_TRUE(log.contains("Invalid and unhandled case.", EUKLogLevelFault));
  EXPECT_TRUE(log.contains("http[s] links are not deep links", EUKLogLevelFault));
  EXPECT_TRUE(log.contains("Invalid deep link was supplied: not a link.", EUKLogLevelFault));
}

TEST(JEOFileIDResourceKeyPairTest, EqualityHashDescriptionAndCoding) {
  auto a = JEOFileIDResourceKeyPair::create("file", "secret-key");
  auto b = JEOFileIDResourceKeyPair::create("file", "secret-key");
  EXPECT_EQ(*a, *b);
  EXPECT_EQ(a->hash(), b->hash());
  EXPECT_FALSE(*a == *JEOFileIDResourceKeyPair::create("file", std::nullopt));
  EXPECT_EQ(a->copy(), a);

  const std::string description = a->description();
  EXPECT_EQ(description.find("secret-key"), std::string::npos);
  EXPECT_NE(description.find(": (\n\tidentifier=file,\n\tresourceKey=[[redacted]]\n)"), std::string::npos);

  Json::Value archive;
  a->encodeWithCoder(archive);
  auto decoded = JEOFileIDResourceKeyPair::initWithCoder(archive);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, *a);

  Json::Value missing;
  missing["resourceKey"] = "k";
  EXPECT_EQ(JEOFileIDResourceKeyPair::initWithCoder(missing), nullptr);
  EXPECT_EQ(JEOFileIDResourceKeyPair::initWithCoder(Json::Value("text")), nullptr);
}

}  // namespace

// The registry keeps one link router per account.
namespace bound_link {

class AppRouter : public FakeAppRouter {};
class SSO : public FakeSSO {
 public:
  SSO() {
    addIdentity("a1", "h1");
    addIdentity("a2", "h2");
  }
};

}  // namespace bound_link

SRL_IMPLEMENTATION(bound_link::AppRouter, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMAppRouterService) {
  return std::make_shared<bound_link::AppRouter>();
}
SRL_IMPLEMENTATION(bound_link::SSO, SRLScopeTypeApplication, SRLLifetimeMemoized, qem_router_deps::SSOService) {
  return std::make_shared<bound_link::SSO>();
}

namespace {

TEST(QEMLinkRouterBindingsTest, OneRouterPerAccount) {
  SRLBindingsModuleBuilder builder;
  QEMAddLinkRouterBindings(builder);
  builder.bind<QEMAppRouterService, bound_link::AppRouter>();
  builder.bind<qem_router_deps::SSOService, bound_link::SSO>();
  builder.declareUnbound<QEMPellarkProtectedService>();
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  auto previous = SRLRegistry::setSharedInstance(registry);

  auto first = std::dynamic_pointer_cast<QEMLinkRouterServiceImpl>(SRLService<QEMLinkRouterService>(accountID("a1")));
  auto second = std::dynamic_pointer_cast<QEMLinkRouterServiceImpl>(SRLService<QEMLinkRouterService>(accountID("a2")));
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  EXPECT_EQ(first, std::dynamic_pointer_cast<QEMLinkRouterServiceImpl>(SRLService<QEMLinkRouterService>(accountID("a1"))));
  EXPECT_EQ(first->hashedUserID(), "h1");
  EXPECT_EQ(second->hashedUserID(), "h2");

  SRLRegistry::setSharedInstance(previous);
  platform::dispatch::MainRunLoop::runUntilIdle();
}

}  // namespace
