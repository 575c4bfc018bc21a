#include <gtest/gtest.h>

#include "accounts/MolvenKit/AccountMenu/AccountMenuTestFakes.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountSourceServiceImpl.h"
#include "accounts/MolvenKit/AccountMenu/PUZVIXProfileSourceServiceImpl.h"
#include "app/PubSub/PHSBlockChannel.h"
#include "app/ServiceRegistry/SRLRegistryTestSupport.h"
#include "platform/dispatch/MainRunLoop.h"

using namespace accounts_kestrow_deps;
using namespace kestrow_test;
using namespace menu_test;
using platform::dispatch::MainRunLoop;

namespace {

std::vector<std::string> identifiers(const PUZAccountIDList& ids) {
  std::vector<std::string> out;
  for (const auto& id : ids) out.push_back(id->identifier());
  return out;
}

using Strings = std::vector<std::string>;

TEST(PUZAccountSourceServiceTest, JoinsSourcesInOrderWithoutDuplicates) {
  auto sso = std::make_shared<FakeAccountSource>();
  auto zjo = std::make_shared<FakeAccountSource>();
  auto mail = std::make_shared<FakeEmailSource>();
  auto phones = std::make_shared<FakePhoneSource>();
  sso->ids = {tumo("1"), tumo("2")};
  sso->display = {tumo("2"), tumo("1")};
  sso->reauth = {tumo("2")};
  zjo->ids = {tumo("z")};
  mail->ids = {email("a@x"), tumo("1")};  // the same id in two sources is listed once, first place
  phones->ids = {phone("+1")};

  auto joined = PUZAccountSourceServiceImpl::create(mail, zjo, phones, sso);
  EXPECT_EQ(identifiers(joined->accountIDs()), (Strings{"1", "2", "a@x", "+1"}));
  EXPECT_EQ(identifiers(joined->accountIDsSortedForDisplay()), (Strings{"2", "1", "a@x", "+1"}));
  EXPECT_EQ(identifiers(joined->accountIDsRequiringReauth()), (Strings{"2"}));
  EXPECT_TRUE(zjo->channels.empty()) << "the other backend is not used when the sign-on source is bound";

  auto zjoOnly = PUZAccountSourceServiceImpl::create(nullptr, zjo, nullptr, nullptr);
  EXPECT_EQ(identifiers(zjoOnly->accountIDs()), (Strings{"z"}));
  EXPECT_TRUE(PUZAccountSourceServiceImpl::create(nullptr, nullptr, nullptr, nullptr)->accountIDs().empty());
}

TEST(PUZAccountSourceServiceTest, AnyChangeSendsTheWholeListOnTheMainThread) {
  auto sso = std::make_shared<FakeAccountSource>();
  auto mail = std::make_shared<FakeEmailSource>();
  sso->ids = {tumo("1")};
  auto joined = PUZAccountSourceServiceImpl::create(mail, nullptr, nullptr, sso);
  ASSERT_EQ(sso->channels.size(), 1u);
  ASSERT_EQ(mail->channels.size(), 1u);

  std::vector<Strings> received;
  auto subscription = joined->subscribeToAccountSourceUpdatesWithBlock(
      [&](const PUZAccountIDList& ids) { received.push_back(identifiers(ids)); });
  mail->ids = {email("b@x")};
  mail->channels[0]->send(PHSMessage());
  EXPECT_TRUE(received.empty()) << "block subscriptions are delivered through the main queue";
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], (Strings{"1", "b@x"}));

  subscription.reset();
  sso->changed();
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(received.size(), 1u) << "dropping the handle ends the subscription";
}

TEST(PUZAccountSourceServiceTest, ANullBlockIsReportedButStillSubscribed) {
  srl_test::ReportCapture reports;
  auto sso = std::make_shared<FakeAccountSource>();
  auto joined = PUZAccountSourceServiceImpl::create(nullptr, nullptr, nullptr, sso);
  auto subscription = joined->subscribeToAccountSourceUpdatesWithBlock(nullptr);
  EXPECT_NE(subscription, nullptr);
  EXPECT_TRUE(reports.contains("Expected a nonnull block when subscribing to Account Source updates."));
  sso->changed();
  MainRunLoop::runUntilIdle();  // nothing to call, nothing crashes
}

class FakeVIXProfileSource : public VIXProfileSource {
 public:
  void fetchProfileForAccount(const VIXAccountRef& account, bool, FetchCallback callback) override {
    callback(account, true, std::nullopt);
  }
  bool isStaleProfileForAccount(const VIXAccountRef&) override { return true; }
  Image profileImageForAccount(const VIXAccountRef&) override { return platform::ui::Image::named("sso"); }
  std::optional<std::string> primaryDisplayNameForAccount(const VIXAccountRef&) override { return "SSO Name"; }
  std::optional<std::string> primaryGivenNameForAccount(const VIXAccountRef&) override { return "SSO"; }
  bool isMonogramOrDefaultImageForAccount(const VIXAccountRef&) override { return true; }
  void fetchStorvaneStatusForAccount(const VIXAccountRef&, StorvaneCallback callback) override { callback(true); }
  bool storvaneStatusForAccount(const VIXAccountRef&) override { return true; }
  Image placeholderProfileImage() override { return platform::ui::Image::named("sso-placeholder"); }
  Image disabledProfileImageForImage(const Image& image) override { return image; }
};

class PUZVIXProfileSourceTest : public testing::Test {
 protected:
  PUZVIXProfileSourceTest() {
    infoService_ = std::make_shared<FakeAccountInfoService>();
    configuration_ = std::make_shared<PUZConfiguration>();
    source_ = std::make_shared<PUZVIXProfileSourceServiceImpl>(
        std::make_shared<PUZConfiguratorImpl>(configuration_), std::make_shared<FakeVIXProfileSource>(),
        [this](const EUKAccountIDRef& id) -> std::shared_ptr<PUZAccountInfoService> {
          return id->identifier() == "unknown@x" ? nullptr : infoService_;
        });
  }
  std::shared_ptr<FakeAccountInfoService> infoService_;
  std::shared_ptr<PUZConfiguration> configuration_;
  std::shared_ptr<PUZVIXProfileSourceServiceImpl> source_;
};

TEST_F(PUZVIXProfileSourceTest, AccountSystemAccountsGoToTheSignOnSource) {
  auto account = PUZVIXAccountIDConverterVixAccountFromAccountID(tumo("1"));
  EXPECT_EQ(source_->primaryDisplayNameForAccount(account), std::optional<std::string>("SSO Name"));
  EXPECT_TRUE(source_->isStaleProfileForAccount(account));
  EXPECT_TRUE(source_->storvaneStatusForAccount(account));

  auto other = PUZVIXAccountIDConverterVixAccountFromAccountID(phone("+1"));
  infoService_->cached = info("Phone Person");
  EXPECT_EQ(source_->primaryDisplayNameForAccount(other), std::optional<std::string>("Phone Person"));
  EXPECT_EQ(source_->primaryGivenNameForAccount(other), std::nullopt);
  EXPECT_FALSE(source_->isStaleProfileForAccount(other));
  EXPECT_FALSE(source_->isMonogramOrDefaultImageForAccount(other));
  std::optional<bool> storvane;
  source_->fetchStorvaneStatusForAccount(other, [&](bool s) { storvane = s; });
  EXPECT_EQ(storvane, std::optional<bool>(false)) << "answered before the call returns";
}

TEST_F(PUZVIXProfileSourceTest, OtherAccountsReportWhetherTheFetchedInfoChanged) {
  auto account = PUZVIXAccountIDConverterVixAccountFromAccountID(email("a@x"));
  struct Case {
    PUZAccountInfoRef cached;
    PUZAccountInfoRef fetched;
    bool changed;
  };
  for (const Case& c : {Case{nullptr, info("A"), true}, Case{info("A"), info("A"), false},
                        Case{info("A"), info("B"), true}}) {
    infoService_->cached = c.cached;
    infoService_->next = c.fetched;
    std::optional<bool> changed;
    source_->fetchProfileForAccount(account, true, [&](VIXAccountRef, bool ch, std::optional<Error>) { changed = ch; });
    EXPECT_EQ(changed, std::optional<bool>(c.changed));
    EXPECT_EQ(infoService_->lastForceRefresh, std::optional<bool>(false));
  }

  auto unknown = PUZVIXAccountIDConverterVixAccountFromAccountID(email("unknown@x"));
  std::optional<Error> error;
  source_->fetchProfileForAccount(unknown, false, [&](VIXAccountRef, bool, std::optional<Error> e) { error = e; });
  EXPECT_FALSE(error) << "reported asynchronously on the main queue";
  MainRunLoop::runUntilIdle();
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->is(kPUZInternalErrorDomain, 2));
}

TEST_F(PUZVIXProfileSourceTest, PlaceholderImageFollowsTheAvatarSwitch) {
  EXPECT_EQ(source_->placeholderProfileImage()->name(), "sso-placeholder");
  configuration_->setUseDeprecatedDefaultAvatar(true);
  EXPECT_EQ(source_->placeholderProfileImage(), SSOResourcesDefaultAvatar());
  PUZVIXProfileSourceServiceImpl noConfigurator(nullptr, std::make_shared<FakeVIXProfileSource>(), nullptr);
  EXPECT_EQ(noConfigurator.placeholderProfileImage(), SSOResourcesDefaultAvatar());
}

}  // namespace
