#include "orvandakit/UI/ManagePronouns/ManagePronounsViewControllerImpl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Common/UI/ColorScheme/ColorSchemeImpl.h"
#include "orvandakit/Resources/Strings/testing/EnglishTableForTests.h"
#include "orvandakit/Services/PronounsManager/PronounsManagerImpl.h"
#include "orvandakit/UI/ManagePronouns/ManagePronounsTexts.h"
#include "platform/dispatch/Clock.h"
#include "platform/storage/ScopedTemporaryHome.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Window.h"
#include "platform/ui/render/AtomicFile.h"
#include "platform/ui/render/RenderTestSupport.h"
#include "platform/ui/render/Renderer.h"
#include "qem/Services/StandIns/QEMHostStandIns.h"

namespace manage_pronouns_test {

using platform::ui::Rect;
using platform::ui::View;
using platform::ui::testing::finishTransitions;

class FakeParticipant final : public ParticipantProperties {
 public:
  explicit FakeParticipant(std::optional<std::string> pronouns) : pronouns_(std::move(pronouns)) {}
  std::optional<std::string> tumoID() const override { return std::nullopt; }
  bool isAudioMuted() const override { return false; }
  int64_t volumeLevel() const override { return 0; }
  bool isVideoMuted() const override { return false; }
  std::optional<std::string> avatarURL() const override { return std::nullopt; }
  std::shared_ptr<ParticipantDisplayName> displayName() const override { return nullptr; }
  std::optional<std::string> givenName() const override { return std::nullopt; }
  std::optional<std::string> pronouns() const override { return pronouns_; }
  ParticipantClientType clientType() const override { return ParticipantClientType::unspecified; }
  bool isHandRaised() const override { return false; }
  bool isHost() const override { return false; }
  ParticipationMode participationMode() const override { return ParticipationMode::fullCall; }
  std::optional<std::string> pairedRoomDeviceID() const override { return std::nullopt; }
  std::set<std::string> childParticipantIDs() const override { return {}; }
  bool isPresentation() const override { return false; }

 private:
  std::optional<std::string> pronouns_;
};

class RecordingPronounsManager final : public PronounsManager {
 public:
  bool arePronounsOn() const override { return on; }
  void setArePronounsOn(bool value) override { saved.push_back(value); on = value; }
  bool on = true;
  std::vector<bool> saved;
};

class RecordingElements final : public VisualElementLoggingService {
 public:
  std::shared_ptr<HUVVisualElementParams> params(int32_t) override { return nullptr; }
  std::shared_ptr<HUVVisualElementParams> rootParams(int32_t, EUKAccountIDRef) override { return nullptr; }
  void attachRoot(int32_t id, const ViewPtr& view, EUKAccountIDRef account, Metadata) override {
    elements[view.get()] = id;
    rootAccount = std::move(account);
  }
  void attach(int32_t id, const ViewPtr& view, Metadata) override { elements[view.get()] = id; }
  void attach(int32_t id, int32_t, const ViewPtr& view, Metadata) override { elements[view.get()] = id; }
  void attachSyntheticParent(const ViewPtr&, const ViewPtr&) override {}
  void detach(const ViewPtr& view) override { elements.erase(view.get()); }
  void logEvent(const VisualElementLog& log, const ViewPtr& view) override {
    events.push_back({log, elements.count(view.get()) ? elements.at(view.get()) : 0});
  }
  void logEvent(const VisualElementLog&, const ViewPtr&, const HUVClientVisualElement&) override {}

  std::map<const View*, int32_t> elements;
  EUKAccountIDRef rootAccount;
  std::vector<std::pair<VisualElementLog, int32_t>> events;
};

class IdentitiesSSO final : public qem_router_deps::SSOService {
 public:
  std::vector<std::pair<std::string, qem_router_deps::SSOIdentityRef>> identities() const override { return list; }
  qem_router_deps::SSOIdentityRef identityForHashedUserID(const std::string&) const override { return nullptr; }
  bool openURL(platform::app::Application&, const platform::app::URL&, const platform::app::Dictionary*) override {
    return false;
  }
  std::vector<std::pair<std::string, qem_router_deps::SSOIdentityRef>> list;
};

}  // namespace manage_pronouns_test

SRL_IMPLEMENTATION(manage_pronouns_test::RecordingElements, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   VisualElementLoggingService) {
  return std::make_shared<manage_pronouns_test::RecordingElements>();
}

namespace manage_pronouns_test {

const VisualElementLog kTap = VisualElementLog::interaction(VisualElementLog::Interaction::tap);

// A phone-sized key window whose root is the sheet, built for a participant
// with or without pronouns.
class ManagePronounsTest : public ::testing::Test {
 protected:
  void SetUp() override { finishTransitions(); }
  void TearDown() override {
    platform::ui::AccessibilitySettings::setVoiceOverRunning(false);
    finishTransitions();
  }

  std::shared_ptr<ManagePronounsViewControllerImpl> makeSheet() {
    return std::make_shared<ManagePronounsViewControllerImpl>(
        account, scheme, pronouns, sso, elements,
        [this](const ASMAccountUIParams& params, platform::ui::ViewController&) { opened.push_back(params); });
  }
  std::shared_ptr<ManagePronounsViewControllerImpl> show(std::optional<std::string> participantPronouns,
                                                         double width = 390, bool noParticipant = false) {
    window = platform::ui::Window::create(Rect::make(0, 0, width, 844));
    auto sheet = makeSheet();
    if (!noParticipant) participant = std::make_shared<FakeParticipant>(std::move(participantPronouns));
    // As the pre-join screen does: the participant first, then the sheet
    // is shown (its view loads).
    window->makeKeyAndVisible();
    sheet->update(noParticipant ? nullptr : participant);
    window->setRootViewController(sheet);
    sheet->loadViewIfNeeded();
    for (auto* event : {&sheet->didTapDone(), &sheet->didTapCancel(), &sheet->didTapGotIt()}) {
      const char* name = event == &sheet->didTapDone() ? "done" : event == &sheet->didTapCancel() ? "cancel" : "gotIt";
      (*event)->subscribe(subscriber, [this, name](const vantrel::Unit&) { fired.push_back(name); });
    }
    window->layoutIfNeeded();
    return sheet;
  }
  Rect inBar(const std::shared_ptr<ManagePronounsViewControllerImpl>& sheet, const View::Ptr& view) {
    return view->convertRect(view->bounds(), sheet->bottomView().get());
  }
  void tap(const View::Ptr& view) {
    const Rect r = view->convertRect(view->bounds(), nullptr);
    platform::ui::testing::TouchSimulator(window).tap({r.midX(), r.midY()});
    finishTransitions();
  }

  platform::dispatch::ScopedManualClock clock;
  EUKAccountIDRef account = EUKTumoAccountID::accountIDWithTumoID("account-1");
  std::shared_ptr<ColorScheme> scheme = std::make_shared<ColorSchemeImpl>(std::make_shared<QEMBrandColorScheme>());
  std::shared_ptr<RecordingPronounsManager> pronouns = std::make_shared<RecordingPronounsManager>();
  std::shared_ptr<IdentitiesSSO> sso = std::make_shared<IdentitiesSSO>();
  std::shared_ptr<RecordingElements> elements = std::make_shared<RecordingElements>();
  std::vector<ASMAccountUIParams> opened;
  std::shared_ptr<platform::ui::Window> window;
  std::shared_ptr<FakeParticipant> participant;
  std::shared_ptr<int> subscriber = std::make_shared<int>(0);
  std::vector<std::string> fired;
};

TEST_F(ManagePronounsTest, TheParticipantsPronounsDecideSectionsAndButtons) {
  struct Case {
    const char* label;
    std::optional<std::string> pronouns;
    bool noParticipant;
    bool withSwitch;
  };
  const Case cases[] = {
      {"no participant", std::nullopt, true, false},
      {"no pronouns", std::nullopt, false, false},
      {"empty pronouns", std::string(), false, false},
      {"pronouns", std::string("they/them"), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto sheet = show(c.pronouns, 390, c.noParticipant);
    const auto& arranged = sheet->contentStackView()->arrangedSubviews();
    EXPECT_EQ(arranged.size(), c.withSwitch ? 4u : 2u);
    EXPECT_EQ(std::find(arranged.begin(), arranged.end(), sheet->showPronounsSwitch()) != arranged.end(),
              c.withSwitch);
    EXPECT_EQ(sheet->cancelButton()->isHidden(), !c.withSwitch);
    EXPECT_EQ(sheet->doneButton()->isHidden(), !c.withSwitch);
    EXPECT_EQ(sheet->gotItButton()->isHidden(), c.withSwitch);
    EXPECT_EQ(sheet->view()->accessibilityIdentifier(), "GreenRoom.ManagePronouns.rootView");
    EXPECT_EQ(elements->elements[sheet->view().get()], 163839);
    EXPECT_EQ(elements->rootAccount, account);
    // The title sits 24 below the top of the sheet, the buttons 40 above
    // the bottom of the bar.
    EXPECT_EQ(sheet->pronounsTitleLabel()->convertRect(sheet->pronounsTitleLabel()->bounds(), nullptr).minY(), 24);
    const auto& visible = c.withSwitch ? sheet->doneButton() : sheet->gotItButton();
    EXPECT_EQ(inBar(sheet, visible).maxY(), sheet->bottomView()->bounds().size.height - 40);
    EXPECT_EQ(inBar(sheet, visible).minY(), 24);
  }
}

// Cancel and Done side by side when they fit the window with 58 points to
// spare (an exact fit included), stacked and centred otherwise; Got it
// centred.
TEST_F(ManagePronounsTest, ButtonLayoutsFollowTheWindowWidth) {
  auto probe = makeSheet();
  probe->cancelButton()->sizeToFit();
  probe->doneButton()->sizeToFit();
  const double needed =
      probe->cancelButton()->frame().size.width + probe->doneButton()->frame().size.width + 10 + 2 * 24;
  struct Case {
    const char* label;
    double width;
    bool stacked;
  };
  const Case cases[] = {{"roomy", 390, false}, {"exact fit", needed, false}, {"one point short", needed - 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto sheet = show(std::string("she/her"), c.width);
    const Rect cancel = inBar(sheet, sheet->cancelButton());
    const Rect done = inBar(sheet, sheet->doneButton());
    const double barWidth = sheet->bottomView()->bounds().size.width;
    const double barHeight = sheet->bottomView()->bounds().size.height;
    EXPECT_EQ(done.maxY(), barHeight - 40);
    if (c.stacked) {
      EXPECT_NEAR(cancel.midX(), barWidth / 2, 0.5);
      EXPECT_NEAR(done.midX(), barWidth / 2, 0.5);
      EXPECT_EQ(done.minY() - cancel.maxY(), 15);
      EXPECT_EQ(cancel.minY(), 24);
    } else {
      EXPECT_EQ(cancel.minX(), 27);
      EXPECT_EQ(done.maxX(), barWidth - 17);
      EXPECT_EQ(cancel.minY(), 24);
      EXPECT_EQ(cancel.maxY(), barHeight - 40);
    }
  }
  // Losing the pronouns later switches to Got it, centred.
  auto sheet = show(std::string("he/him"));
  sheet->update(std::make_shared<FakeParticipant>(std::nullopt));
  window->layoutIfNeeded();
  EXPECT_FALSE(sheet->gotItButton()->isHidden());
  EXPECT_TRUE(sheet->doneButton()->isHidden());
  EXPECT_NEAR(inBar(sheet, sheet->gotItButton()).midX(), sheet->bottomView()->bounds().size.width / 2, 0.5);
  EXPECT_EQ(inBar(sheet, sheet->gotItButton()).maxY(), sheet->bottomView()->bounds().size.height - 40);
}

// Only Done saves, and only what the switch shows; every path fires its
// event and logs its tap.
TEST_F(ManagePronounsTest, ClosingPathsSaveOnlyOnDone) {
  struct Case {
    const char* label;
    std::optional<std::string> pronouns;
    bool toggleFirst;
    const char* button;
    std::vector<bool> saved;
    std::vector<std::string> fired;
    int32_t tappedElement;
  };
  const Case cases[] = {
      {"done after turning it off", std::string("they/them"), true, "done", {false}, {"done"}, 163841},
      {"done unchanged", std::string("they/them"), false, "done", {true}, {"done"}, 163841},
      {"cancel after turning it off", std::string("they/them"), true, "cancel", {}, {"cancel"}, 163840},
      {"got it", std::nullopt, false, "gotIt", {}, {"gotIt"}, 163842},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    pronouns->on = true;
    pronouns->saved.clear();
    fired.clear();
    elements->events.clear();
    auto sheet = show(c.pronouns);
    if (c.toggleFirst) {
      EXPECT_TRUE(sheet->showPronounsSwitch()->isOn()) << "starts at the saved setting";
      tap(sheet->showPronounsSwitch()->toggleSwitch());
      EXPECT_FALSE(sheet->showPronounsSwitch()->isOn());
      EXPECT_TRUE(pronouns->saved.empty()) << "toggling saves nothing";
      ASSERT_FALSE(elements->events.empty());
      EXPECT_EQ(elements->events.back().first, VisualElementLog::interaction(VisualElementLog::Interaction::toggleOff));
      EXPECT_EQ(elements->elements[sheet->showPronounsSwitch()->toggleSwitch().get()], 169916);
    }
    const std::string which = c.button;
    tap(which == "done" ? sheet->doneButton() : which == "cancel" ? sheet->cancelButton() : sheet->gotItButton());
    EXPECT_EQ(pronouns->saved, c.saved);
    EXPECT_EQ(fired, c.fired);
    ASSERT_FALSE(elements->events.empty());
    EXPECT_EQ(elements->events.back(), std::make_pair(kTap, c.tappedElement));
  }
}

TEST_F(ManagePronounsTest, TheAccountLinkOpensTheAccountScreenOfTheMatchingIdentity) {
  auto other = std::make_shared<qem_router_deps::SSOIdentity>();
  other->accountID = EUKTumoAccountID::accountIDWithTumoID("account-9");
  auto mine = std::make_shared<qem_router_deps::SSOIdentity>();
  mine->accountID = EUKTumoAccountID::accountIDWithTumoID("account-1");
  sso->list = {{"account-9", other}, {"account-1", mine}};
  auto sheet = show(std::string("they/them"));
  ASSERT_TRUE(sheet->linkRange());
  const size_t onLink = sheet->linkRange()->location + 1;
  const size_t offLink = 3;

  sheet->didTapZintraAccount(offLink);
  sheet->didTapZintraAccount(std::nullopt);
  EXPECT_TRUE(opened.empty());
  sheet->didTapZintraAccount(onLink);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].identity, mine);
  EXPECT_EQ(opened[0].screenIdentifier, 10732);
  // With the screen reader any activation of the label counts.
  platform::ui::AccessibilitySettings::setVoiceOverRunning(true);
  sheet->didTapZintraAccount(offLink);
  EXPECT_EQ(opened.size(), 2u);
  // No identity for the account: logged, nothing opens.
  sso->list = {{"account-9", other}};
  sheet->didTapZintraAccount(onLink);
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(elements->events.back(), std::make_pair(kTap, 166421));
}

TEST(ManagePronounsTextsTest, BulletedTextIndentsWrappedLinesPastTheBullet) {
  const auto font = platform::ui::Font::systemFont(14);
  const auto text = manage_pronouns::bulletedText("Wrapped text", font, platform::ui::Color::black());
  EXPECT_EQ(text.string(), "\u2022 Wrapped text");
  const auto attributes = text.attributes(0);
  ASSERT_TRUE(attributes.paragraphStyle);
  EXPECT_GT(attributes.paragraphStyle->headIndent, 0);
  EXPECT_EQ(attributes.paragraphStyle->headIndent,
            manage_pronouns::bulletedText("", font, platform::ui::Color::black()).attributes(0).paragraphStyle->headIndent);
  // UTF-16 positions, and none when the link is not in the sentence.
  EXPECT_EQ(manage_pronouns::linkRange("\u2022 in your Account", "Account"), (platform::ui::TextRange{10, 7}));
  EXPECT_FALSE(manage_pronouns::linkRange("\u2022 in your settings", "Account"));
  EXPECT_FALSE(manage_pronouns::linkRange("anything", ""));
}

TEST(ManagePronounsBindingTest, TheFactoryBuildsASheetPerLookupForItsAccount) {
  EXPECT_STREQ(SRLAPIRecord<ManagePronounsViewController>.name, "ManagePronounsViewController_API");
  platform::storage::ScopedTemporaryHome home;
  SRLBindingsModuleBuilder builder;
  TUOAddManagePronounsBindings(builder);
  TUOAddPronounsManagerBindings(builder);
  TUOAddColorSchemeBindings(builder);
  builder.bind<QEMColorScheme, QEMBrandColorScheme>();
  builder.bind<VisualElementLoggingService, RecordingElements>();
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  auto account = EUKTumoAccountID::accountIDWithTumoID("account-3");
  auto lookUp = [&] {
    return std::dynamic_pointer_cast<ManagePronounsViewControllerImpl>(
        std::static_pointer_cast<ManagePronounsViewController>(registry->internalService(
            &SRLAPIRecord<ManagePronounsViewController>, SRLScopeTagSetCreateWithOneTag(account))));
  };
  auto sheet = lookUp();
  ASSERT_TRUE(sheet);
  EXPECT_NE(sheet, lookUp());
  EXPECT_EQ(sheet->accountID(), account);
  // The switch starts at the account's saved setting (on until turned off).
  EXPECT_TRUE(sheet->showPronounsSwitch()->isOn());
}

// Pictures for people to look at, in the build tree; the test samples the
// sheet's background and the Done button's fill.
TEST_F(ManagePronounsTest, SnapshotsInLightDarkAndHighContrast) {
  const std::filesystem::path dir = ORVANDA_SNAPSHOT_DIR;
  std::filesystem::create_directories(dir);
  struct Case {
    const char* file;
    platform::ui::UserInterfaceStyle style;
    platform::ui::AccessibilityContrast contrast;
  };
  const Case cases[] = {
      {"pronouns-sheet-light.png", platform::ui::UserInterfaceStyle::Light, platform::ui::AccessibilityContrast::Normal},
      {"pronouns-sheet-dark.png", platform::ui::UserInterfaceStyle::Dark, platform::ui::AccessibilityContrast::Normal},
      {"pronouns-sheet-high-contrast.png", platform::ui::UserInterfaceStyle::Light,
       platform::ui::AccessibilityContrast::High},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto sheet = show(std::string("they/them"));
    platform::ui::TraitCollection overrides;
    overrides.userInterfaceStyle = c.style;
    overrides.accessibilityContrast = c.contrast;
    window->setTraitOverrides(overrides);
    window->layoutIfNeeded();
    auto image = platform::ui::render::renderViewImage(*window, 1);
    ASSERT_TRUE(image);
    EXPECT_FALSE(platform::ui::render::writePngAtomically(dir / c.file, *image));
    const auto traits = sheet->view()->traitCollection();
    const uint32_t background = 0xFF000000 | scheme->backgroundColor()->resolved(traits).rgbHex();
    const uint32_t doneFill = 0xFF000000 | scheme->managePronounsSheetDoneButtonBackground()->resolved(traits).rgbHex();
    EXPECT_TRUE(platform::ui::render::testing::pixelNear(image, 2, 2, background, 3));
    const Rect done = sheet->doneButton()->convertRect(sheet->doneButton()->bounds(), nullptr);
    EXPECT_TRUE(platform::ui::render::testing::pixelNear(image, static_cast<int>(done.minX()) + 12,
                                                         static_cast<int>(done.minY()) + 3, doneFill, 3));
  }
}

}  // namespace manage_pronouns_test
