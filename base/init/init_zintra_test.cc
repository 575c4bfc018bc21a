#include "base/init/init_zintra.h"

#include <string>

#include "base/init/abseil_internal_log.h"
#include "base/init/image_info.h"
#include "base/init/module_initializer.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"

namespace base {
namespace {

using ::testing::HasSubstr;

TEST(InitZintraTest, PhaseMarkersRefuseToRunOutsideStartUp) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(REQUIRE_MODULE_INITIALIZED(command_line_flags_parsing),
               "Can't call REQUIRE_MODULE_INITIALIZED\\(command_line_flags_parsing\\): InitZintra does "
               "it for you.");
  EXPECT_DEATH(REQUIRE_MODULE_INITIALIZED(command_line_flags_parsed),
               "Can't call REQUIRE_MODULE_INITIALIZED\\(command_line_flags_parsed\\): InitZintra does "
               "it for you.");
}

TEST(InitZintraTest, RunsEveryModuleInitializerOnce) {
  InitializerRegistry& registry = InitializerRegistry::Global();
  EXPECT_THAT(registry.Names("module"),
              testing::IsSupersetOf({"command_line_flags_parsed", "command_line_flags_parsing",
                                     "util_os_core_image_info_initializer"}));
  if (AfterCommandLineFlagsParsing()) GTEST_SKIP() << "start-up already ran in this process";
  testing::internal::CaptureStderr();
  const absl::Status status = InitZintra();
  const std::string log = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(status.ok()) << status;
  EXPECT_THAT(log, HasSubstr("GetImageInfo not implemented."));
  for (const std::string& name : registry.Names("module")) {
    EXPECT_TRUE(registry.HasRun("module", name)) << name;
  }
  EXPECT_TRUE(ImageTablePublished());
  EXPECT_TRUE(ImageTable().empty());
  EXPECT_EQ(CurrentStackTraceLinkHook(), nullptr);  // this build has no time stamp
  EXPECT_TRUE(AfterCommandLineFlagsParsing());
  EXPECT_FALSE(DoingCommandLineFlagsParsing());
  EXPECT_EQ(InitZintra().code(), absl::StatusCode::kFailedPrecondition);
  // Requiring a marker now is satisfied.
  REQUIRE_MODULE_INITIALIZED(command_line_flags_parsed);
}

TEST(AbseilInternalLogTest, HookIsInstalledAndMapsSeverities) {
  EXPECT_TRUE(Zintra3AbseilInternalLog::Installed());
  EXPECT_EQ(Zintra3AbseilInternalLog::MapSeverity(-3), absl::LogSeverity::kInfo);
  EXPECT_EQ(Zintra3AbseilInternalLog::MapSeverity(0), absl::LogSeverity::kInfo);
  EXPECT_EQ(Zintra3AbseilInternalLog::MapSeverity(1), absl::LogSeverity::kWarning);
  EXPECT_EQ(Zintra3AbseilInternalLog::MapSeverity(2), absl::LogSeverity::kError);
  EXPECT_EQ(Zintra3AbseilInternalLog::MapSeverity(9), absl::LogSeverity::kError);
  testing::internal::CaptureStderr();
  Zintra3AbseilInternalLog::Hook(static_cast<absl::LogSeverity>(-1), "mutex.cc", 42, "lock order");
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("mutex.cc : 42] RAW: lock order"));
}

TEST(SymbolizationLinkTest, ListsAddressesThenTheImagesHoldingThem) {
  void* pcs[] = {reinterpret_cast<void*>(0x10), reinterpret_cast<void*>(0x20)};
  std::string link;
  auto append = [&](std::string_view s) { link.append(s); };
  WriteSymbolizationLink(pcs, {}, "https://symbols.test", append);
  EXPECT_EQ(link, "https://symbols.test/r/?trace=10,1f&map= \n");

  const ImageInfo images[] = {{"libmedia.so", 0x0, 0x18, std::string("\x01\xab", 2)},
                              {"libunused.so", 0x100, 0x200, ""},
                              {"libgraph.so", 0x18, 0x40, ""}};
  link.clear();
  WriteSymbolizationLink(pcs, images, "", append);
  EXPECT_EQ(link, "/r/?trace=10,1f&map=libmedia.so:0-18@01ab,libgraph.so:18-40 \n");
}

}  // namespace
}  // namespace base
