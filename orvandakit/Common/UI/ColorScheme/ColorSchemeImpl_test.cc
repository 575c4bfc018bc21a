#include "orvandakit/Common/UI/ColorScheme/ColorSchemeImpl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Common/UI/ColorScheme/ColorSchemeColorKinds.h"

namespace color_scheme_test {

using platform::ui::Color;

// A host scheme whose colours the test changes and whose reads it counts.
class FakeHostColorScheme : public QEMColorScheme {
 public:
  Color primaryTextColor() const override { return read("primaryTextColor"); }
  Color bottomNavigationBarPrimaryColor() const override { return read("bottomNavigationBarPrimaryColor"); }
  Color bottomNavigationBarBackgroundColor() const override { return read("bottomNavigationBarBackgroundColor"); }
  Color backgroundColor() const override { return read("backgroundColor"); }
  Color blueInkColor() const override { return read("blueInkColor"); }
  Color hairlineColor() const override {
    Color c = read("hairlineColor");
    if (waitForSecondHairlineReader) {
      // Gives a second maker of the lazy colour time to arrive; with the
      // once guard none ever does.
      std::unique_lock<std::mutex> lock(mutex_);
      arrived_.notify_all();
      arrived_.wait_for(lock, std::chrono::milliseconds(300), [&] { return reads_.at("hairlineColor") > 1; });
    }
    return c;
  }
  Color primaryBlueColor() const override { return read("primaryBlueColor"); }
  Color primaryGreenColor() const override { return read("primaryGreenColor"); }
  Color secondaryBlueColor() const override { return read("secondaryBlueColor"); }
  Color secondaryGreyColor() const override { return read("secondaryGreyColor"); }
  Color secondaryTextColor() const override { return read("secondaryTextColor"); }
  Color settingsBackgroundColor() const override { return read("settingsBackgroundColor"); }
  Color tertiaryBlueColor() const override { return read("tertiaryBlueColor"); }
  Color tertiaryGreyColor() const override { return read("tertiaryGreyColor"); }
  Color primaryRedColor() const override { return read("primaryRedColor"); }

  void set(const std::string& name, Color color) {
    std::lock_guard<std::mutex> lock(mutex_);
    colors_[name] = color;
  }
  int reads(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = reads_.find(name);
    return it == reads_.end() ? 0 : it->second;
  }
  int totalReads() const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const auto& [name, count] : reads_) n += count;
    return n;
  }

  bool waitForSecondHairlineReader = false;

 private:
  Color read(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    ++reads_[name];
    auto it = colors_.find(name);
    return it == colors_.end() ? Color::fromHex(0x010203) : it->second;
  }
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  mutable std::map<std::string, int> reads_;
  std::map<std::string, Color> colors_;
};

}  // namespace color_scheme_test

SRL_IMPLEMENTATION(color_scheme_test::FakeHostColorScheme, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   QEMColorScheme) {
  return std::make_shared<color_scheme_test::FakeHostColorScheme>();
}

namespace {

using color_scheme_test::FakeHostColorScheme;
using platform::ui::Color;
using platform::ui::TraitCollection;
using platform::ui::UserInterfaceStyle;

const TraitCollection kLight = TraitCollection::withUserInterfaceStyle(UserInterfaceStyle::Light);
const TraitCollection kDark = TraitCollection::withUserInterfaceStyle(UserInterfaceStyle::Dark);

class ColorSchemeImplTest : public ::testing::Test {
 protected:
  std::shared_ptr<FakeHostColorScheme> host = std::make_shared<FakeHostColorScheme>();
  ColorSchemeImpl scheme{host};
};

TEST_F(ColorSchemeImplTest, MakingTheSchemeAsksTheHostNothing) { EXPECT_EQ(host->totalReads(), 0); }

TEST_F(ColorSchemeImplTest, StoredRolesAnswerTheSameObjectAndFixedDerivedRolesNewEqualOnes) {
  for (const auto& role : ColorSchemeRoles()) {
    if (!role.stored) continue;
    SCOPED_TRACE(std::string(role.name));
    auto first = (scheme.*role.getter)();
    ASSERT_TRUE(first);
    EXPECT_EQ(first, (scheme.*role.getter)());
  }
  struct Case {
    const char* name;
    ColorScheme::ColorRef (ColorScheme::*getter)() const;
    const char* hex;
  } fixed[] = {
      {"pinIcon", &ColorScheme::pinIcon, "#5F6368"},
      {"companionMeetingTabTint", &ColorScheme::companionMeetingTabTint, "#8AB4F8"},
      {"signalsActiveTextColor", &ColorScheme::signalsActiveTextColor, "#062E6F"},
      {"signalsInactiveBackgroundColor", &ColorScheme::signalsInactiveBackgroundColor, "#3C4043"},
      {"signalsActiveBackgroundColor", &ColorScheme::signalsActiveBackgroundColor, "#A8C7FA"},
      {"awayBadgeBackgroundColor", &ColorScheme::awayBadgeBackgroundColor, "#1F1F1F"},
  };
  for (const auto& c : fixed) {
    SCOPED_TRACE(c.name);
    auto first = (scheme.*c.getter)(), second = (scheme.*c.getter)();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(first->resolved(kDark).hexString(), c.hex);
  }
}

TEST_F(ColorSchemeImplTest, HostDerivedRolesFollowTheHostAtEveryRead) {
  struct Case {
    const char* role;
    ColorScheme::ColorRef (ColorScheme::*getter)() const;
    const char* hostColor;
  } cases[] = {
      {"backgroundColor", &ColorScheme::backgroundColor, "backgroundColor"},
      {"meetingListEncryptedIconBackground", &ColorScheme::meetingListEncryptedIconBackground, "backgroundColor"},
      {"blueInkColor", &ColorScheme::blueInkColor, "blueInkColor"},
      {"hairlineColor", &ColorScheme::hairlineColor, "hairlineColor"},
      {"primaryBlueColor", &ColorScheme::primaryBlueColor, "primaryBlueColor"},
      {"primaryElement", &ColorScheme::primaryElement, "primaryBlueColor"},
      {"meetingListEncryptedIcon", &ColorScheme::meetingListEncryptedIcon, "primaryBlueColor"},
      {"pageControlCurrentPageIndicator", &ColorScheme::pageControlCurrentPageIndicator, "primaryBlueColor"},
      {"starRatingFilled", &ColorScheme::starRatingFilled, "primaryBlueColor"},
      {"selfReactionBubbleBackground", &ColorScheme::selfReactionBubbleBackground, "primaryBlueColor"},
      {"primaryGreenColor", &ColorScheme::primaryGreenColor, "primaryGreenColor"},
      {"secondaryBlueColor", &ColorScheme::secondaryBlueColor, "secondaryBlueColor"},
      {"primaryTextColor", &ColorScheme::primaryTextColor, "primaryTextColor"},
      {"reactionBubbleLabelColor", &ColorScheme::reactionBubbleLabelColor, "primaryTextColor"},
      {"secondaryGreyColor", &ColorScheme::secondaryGreyColor, "secondaryGreyColor"},
      {"icon", &ColorScheme::icon, "secondaryGreyColor"},
      {"starRatingUnfilled", &ColorScheme::starRatingUnfilled, "secondaryGreyColor"},
      {"secondaryTextColor", &ColorScheme::secondaryTextColor, "secondaryTextColor"},
      {"reactionsVariantIndicatorColor", &ColorScheme::reactionsVariantIndicatorColor, "secondaryTextColor"},
      {"settingsBackgroundColor", &ColorScheme::settingsBackgroundColor, "settingsBackgroundColor"},
      {"tertiaryBlueColor", &ColorScheme::tertiaryBlueColor, "tertiaryBlueColor"},
      {"pageControlPageIndicator", &ColorScheme::pageControlPageIndicator, "tertiaryBlueColor"},
      {"tertiaryGreyColor", &ColorScheme::tertiaryGreyColor, "tertiaryGreyColor"},
      {"tabBarTint", &ColorScheme::tabBarTint, "primaryRedColor"},
      {"streamingIndicatorText", &ColorScheme::streamingIndicatorText, "primaryRedColor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.role);
    host->set(c.hostColor, Color::fromHex(0x112233));
    EXPECT_EQ((scheme.*c.getter)()->hexString(), "#112233");
    const int readsBefore = host->reads(c.hostColor);
    auto changed = Color::dynamic(Color::fromHex(0x445566), Color::fromHex(0x778899, 0.5));
    host->set(c.hostColor, changed);
    auto now = (scheme.*c.getter)();
    EXPECT_EQ(*now, changed);  // the host's own dynamic colour, not a copy of its value
    EXPECT_EQ(now->resolved(kDark).hexString(), "#77889980");
    EXPECT_EQ(host->reads(c.hostColor), readsBefore + 1);
  }
}

TEST_F(ColorSchemeImplTest, SettingAStoredRoleChangesItAndTheRolesThatReadIt) {
  auto replacement = std::make_shared<const Color>(Color::fromHex(0xABCDEF));
  scheme.setInCallMessageBubbleBackground(replacement);
  EXPECT_EQ(scheme.inCallMessageBubbleBackground(), replacement);
  EXPECT_EQ(scheme.reactionBubbleBackground(), replacement);

  auto before = scheme.tooltipText();
  scheme.setTooltipText(nullptr);
  EXPECT_EQ(scheme.tooltipText(), before);
}

TEST_F(ColorSchemeImplTest, TranslucentPairKeepsItsAlphaOnBothSides) {
  auto bubble = scheme.inCallMessageBubbleBackground();
  ASSERT_TRUE(bubble->isDynamic());
  EXPECT_EQ(bubble->resolved(kDark).hexString(), "#8B919680");
  EXPECT_EQ(bubble->resolved(kLight).hexString(), "#E8EAED80");
  EXPECT_EQ(scheme.reactionBubbleBackground(), bubble);
}

TEST_F(ColorSchemeImplTest, LazyBorderIsMadeOnceFromTheHostHairlineAtItsFirstRead) {
  host->set("hairlineColor", Color::fromHex(0x123456));
  EXPECT_EQ(host->reads("hairlineColor"), 0);
  auto border = scheme.effectsCellPlainBorderColor();
  EXPECT_EQ(host->reads("hairlineColor"), 1);
  EXPECT_EQ(border->resolved(kDark).hexString(), "#123456");
  EXPECT_EQ(border->resolved(kLight).hexString(), "#DADCE0");
  EXPECT_EQ(border->resolved(TraitCollection{}).hexString(), "#DADCE0");

  // Later host changes do not remake it.
  host->set("hairlineColor", Color::fromHex(0x654321));
  EXPECT_EQ(scheme.effectsCellPlainBorderColor(), border);
  EXPECT_EQ(host->reads("hairlineColor"), 1);
  EXPECT_EQ(border->resolved(kDark).hexString(), "#123456");
}

TEST_F(ColorSchemeImplTest, LazyBorderSetBeforeItsFirstReadIsNeverMade) {
  auto given = std::make_shared<const Color>(Color::fromHex(0x00FF00));
  scheme.setEffectsCellPlainBorderColor(given);
  EXPECT_EQ(scheme.effectsCellPlainBorderColor(), given);
  EXPECT_EQ(host->reads("hairlineColor"), 0);
}

TEST_F(ColorSchemeImplTest, ConcurrentFirstReadsOfTheLazyBorderMakeItOnce) {
  host->waitForSecondHairlineReader = true;
  constexpr int kReaders = 4;
  std::vector<ColorScheme::ColorRef> seen(kReaders);
  std::mutex startMutex;
  std::condition_variable startSignal;
  bool go = false;
  std::vector<std::thread> readers;
  for (int i = 0; i < kReaders; ++i) {
    readers.emplace_back([&, i] {
      {
        std::unique_lock<std::mutex> lock(startMutex);
        startSignal.wait(lock, [&] { return go; });
      }
      seen[i] = scheme.effectsCellPlainBorderColor();
    });
  }
  {
    std::lock_guard<std::mutex> lock(startMutex);
    go = true;
  }
  startSignal.notify_all();
  for (auto& t : readers) t.join();
  EXPECT_EQ(host->reads("hairlineColor"), 1);
  for (const auto& c : seen) EXPECT_EQ(c, seen[0]);
}

TEST(ColorSchemeKindsTest, CompositeIsSourceOverOnceAndOpaqueOverAnOpaqueBackground) {
  struct Case {
    Color foreground, background;
    const char* hex;
  } cases[] = {
      {Color::fromHex(0xE8EAED, 0.08), Color::fromHex(0x202124), "#303134"},
      {Color::fromHex(0x8AB4F8, 0.4), Color::fromHex(0x202124), "#4A5C79"},
      {Color::fromHex(0xE8EAED, 0.11), Color::fromHex(0x80868B), "#8B9196"},
      {Color::fromHex(0xFF0000, 1.0), Color::fromHex(0x0000FF), "#FF0000"},
      {Color::fromHex(0xFF0000, 0.0), Color::fromHex(0x0000FF), "#0000FF"},
      // Over a translucent background the result alpha is fa + ba(1 - fa).
      {Color::fromHex(0xFFFFFF, 0.5), Color::fromHex(0x000000, 0.5), "#AAAAAABF"},
  };
  for (const auto& c : cases) {
    auto result = color_scheme::compositeColor(c.foreground, c.background);
    EXPECT_FALSE(result.isDynamic());
    EXPECT_EQ(result.hexString(), c.hex);
  }
}

TEST(ColorSchemeBindingTest, OneSchemePerProcessBuiltFromTheBoundHostScheme) {
  EXPECT_EQ(std::string(SRLAPIDeclaration<ColorScheme>::name), "ColorScheme_API");
  SRLBindingsModuleBuilder builder;
  TUOAddColorSchemeBindings(builder);
  builder.bind<QEMColorScheme, FakeHostColorScheme>();
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});

  auto first = SRLRegistryResolveColorScheme(*registry);
  ASSERT_TRUE(std::dynamic_pointer_cast<ColorSchemeImpl>(first));
  EXPECT_EQ(first, SRLRegistryResolveColorScheme(*registry, {}));

  auto host = std::static_pointer_cast<FakeHostColorScheme>(
      registry->internalService(&SRLAPIRecord<QEMColorScheme>, SRLScopeTagSet{}));
  host->set("primaryBlueColor", Color::fromHex(0x0A0B0C));
  EXPECT_EQ(first->primaryElement()->hexString(), "#0A0B0C");
}

}  // namespace
