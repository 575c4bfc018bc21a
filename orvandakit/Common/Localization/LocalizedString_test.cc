#include "orvandakit/Common/Localization/LocalizedString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/bundle/MainBundle.h"

namespace orvandakit {
namespace {

TEST(LocalizedStringTest, ReadsBundleTableThenCallersEnglish) {
  const auto dir = std::filesystem::temp_directory_path() / ("localized-string-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "OrvandaKit.json") << R"json({"Knocking_admit": "Admit from table"})json";
  platform::bundle::MainBundle::setMainResourcesDirectory(dir);

  EXPECT_EQ(localizedString("Knocking_admit", "Admit"), "Admit from table");
  EXPECT_EQ(localizedString("Knocking_deny", "Deny"), "Deny");
  EXPECT_EQ(localizedString("Knocking_admit", "Admit", "OtherTable"), "Admit");

  setLocalizedStringLookup([](std::string_view key, std::string_view) -> std::optional<std::string> {
    if (key == "Knocking_deny") return "Ablehnen";
    return std::nullopt;
  });
  EXPECT_EQ(localizedString("Knocking_deny", "Deny"), "Ablehnen");
  EXPECT_EQ(localizedString("Knocking_admit", "Admit"), "Admit");
  setLocalizedStringLookup(nullptr);

  platform::bundle::MainBundle::setMainResourcesDirectory(std::nullopt);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orvandakit
