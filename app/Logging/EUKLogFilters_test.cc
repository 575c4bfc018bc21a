#include <gtest/gtest.h>

#include "app/Logging/EUKLogFilters.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "app/Logging/QEMGlobalLogFilter.h"

namespace {

std::shared_ptr<EUKLogFilter> Allow() { return std::make_shared<EUKLogNoFilter>(); }
std::shared_ptr<EUKLogFilter> Deny() { return std::make_shared<EUKLogDropAllFilter>(); }

// Records whether it was asked, to check short-circuiting.
class AskedFilter : public EUKLogFilter {
 public:
  bool allowLogMessage(const EUKLogMessage&) override {
    asked = true;
    return true;
  }
  bool asked = false;
};

TEST(EUKLogFiltersTest, LogicalFiltersTruthTable) {
  auto message = MakeTestMessage(2);
  struct Case {
    std::vector<std::shared_ptr<EUKLogFilter>> filters;
    bool orResult;
    bool andResult;
  };
  const Case cases[] = {
      {{}, false, false},
      {{Allow()}, true, true},
      {{Deny()}, false, false},
      {{Allow(), Allow()}, true, true},
      {{Allow(), Deny()}, true, false},
      {{Deny(), Allow()}, true, false},
      {{Deny(), Deny()}, false, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(EUKLogLogicalOrFilter(cases[i].filters).allowLogMessage(*message), cases[i].orResult) << i;
    EXPECT_EQ(EUKLogLogicalAndFilter(cases[i].filters).allowLogMessage(*message), cases[i].andResult) << i;
  }
  // Both stop at the first deciding filter.
  auto asked = std::make_shared<AskedFilter>();
  EUKLogLogicalOrFilter({Allow(), asked}).allowLogMessage(*message);
  EUKLogLogicalAndFilter({Deny(), asked}).allowLogMessage(*message);
  EXPECT_FALSE(asked->asked);
}

TEST(EUKLogFiltersTest, LevelAndComponentFilters) {
  struct Case {
    uint64_t level;
    std::optional<std::string> component;
    bool minimum3;
    bool componentX;
  };
  const Case cases[] = {
      {1, "x", false, true}, {2, std::nullopt, false, false}, {3, "x", true, true},
      {4, "xy", true, false}, {0, "X", false, false},         {~0ULL, "", true, false},
  };
  EUKLogMinimumLevelFilter minimum(3);
  EUKLogComponentFilter component("x");
  for (const auto& c : cases) {
    auto m = MakeTestMessage(c.level, c.component);
    EXPECT_EQ(minimum.allowLogMessage(*m), c.minimum3) << c.level;
    EXPECT_EQ(component.allowLogMessage(*m), c.componentX) << c.component.value_or("<none>");
  }
  EXPECT_TRUE(EUKLogNoFilter().allowLogMessage(*MakeTestMessage(0)));
  EXPECT_FALSE(EUKLogDropAllFilter().allowLogMessage(*MakeTestMessage(4)));
  EXPECT_TRUE(EUKLogMinimumLevelFilter(0).allowLogMessage(*MakeTestMessage(0)));
}

TEST(QEMGlobalLogFilterTest, InfoOfOtherComponentsPassesTheMinimum) {
  QEMGlobalLogFilter filter(3);
  struct Case {
    uint64_t level;
    std::optional<std::string> component;
    bool allowed;
  };
  const Case cases[] = {
      {2, std::nullopt, true},        {2, "com.zintra.meet", true},   {2, "com.zintra.qem", false},
      {2, "com.zintra.vandle", false}, {1, std::nullopt, false},       {1, "com.zintra.meet", false},
      {3, "com.zintra.qem", true},    {4, std::nullopt, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(filter.allowLogMessage(*MakeTestMessage(c.level, c.component)), c.allowed)
        << c.level << " " << c.component.value_or("<none>");
  }
}

}  // namespace
