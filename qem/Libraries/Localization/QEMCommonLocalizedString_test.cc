#include "qem/Libraries/Localization/QEMCommonLocalizedString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/bundle/MainBundle.h"

namespace {

namespace fs = std::filesystem;

class QEMCommonLocalizedStringTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::bundle::MainBundle::setMainResourcesDirectory(std::nullopt); }

  // A resources folder of its own, with a "QEMCommon" table of |json| (none
  // when empty).
  void useResources(const std::string& json) {
    const fs::path dir = fs::path(::testing::TempDir()) /
                         ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (!json.empty()) std::ofstream(dir / "QEMCommon.json") << json;
    platform::bundle::MainBundle::setMainResourcesDirectory(dir);
  }
};

TEST_F(QEMCommonLocalizedStringTest, ReadsTheEnglishTableBesideTheProgram) {
  platform::bundle::MainBundle::setMainResourcesDirectory(fs::path(ORVANDA_ENGLISH_RESOURCES_DIR));
  EXPECT_EQ(QEMCommonLocalizedString(QEMCommonString::QEMCommonDismiss), "Dismiss");
  EXPECT_EQ(QEMCommonLocalizedString(QEMCommonString::QEMCommonClose), "Close");
}

TEST_F(QEMCommonLocalizedStringTest, FallsBackToTheKey) {
  struct Case {
    const char* table;
    QEMCommonString position;
    std::string expected;
  };
  const Case cases[] = {
      {"", QEMCommonString::QEMCommonDismiss, "QEMCommonDismiss"},
      {"", QEMCommonString::QEMCommonClose, "QEMCommonClose"},
      {R"({"QEMCommonDismiss": "Go away"})", QEMCommonString::QEMCommonDismiss, "Go away"},
      {R"({"QEMCommonDismiss": "Go away"})", QEMCommonString::QEMCommonClose, "QEMCommonClose"},
      // A broken table is no table.
      {R"({"QEMCommonClose": 7})", QEMCommonString::QEMCommonClose, "QEMCommonClose"},
      {"not json", QEMCommonString::QEMCommonClose, "QEMCommonClose"},
      // A position outside the key table has no key and no text.
      {"", static_cast<QEMCommonString>(2), ""},
      {"", static_cast<QEMCommonString>(-1), ""},
  };
  for (const auto& c : cases) {
    useResources(c.table);
    EXPECT_EQ(QEMCommonLocalizedString(c.position), c.expected) << c.table;
  }
}

}  // namespace
