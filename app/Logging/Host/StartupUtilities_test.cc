#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Logging/EUKLogMessage.h"
#include "app/Logging/EUKLogMetadata.h"
#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/Host/DXPMobileApplicationManagementStrings.h"
#include "app/Logging/Host/QALVMessageParsing.h"
#include "app/Logging/Host/VDLPerformanceLogging.h"
#include "protos/wire/muskel/logging/client_extension.pb.h"

namespace {

TEST(DXPStringsTest, KeysOfEveryIdAndNothingOutside) {
  const std::vector<std::pair<int64_t, std::string>> cases = {
      {0, "pasteboard_restricted_message_2"},
      {3, "settings_paste_protection_descriptor"},
      {10, "settings_assign_to_contacts_disallowed_descriptor"},
      {15, "settings_policy_version_descriptor"},
      {18, "save_to_files_disallowed_action_title"},
      {19, ""},
      {-1, ""},
  };
  for (const auto& [id, key] : cases) {
    EXPECT_EQ(DXPMobileApplicationManagementStringKeyForID(id), key) << id;
    EXPECT_EQ(DXPMobileApplicationManagementString(id), key) << id;  // no texts ship here
  }
}

TEST(DXPStringsTest, BundleTextsAndFormats) {
  DXPTableStringBundle bundle({{"MobileApplicationManagement",
                                {{"settings_policy_version_descriptor", "Policy version %@ (%d)"},
                                 {"settings_no_policies", "No policies"}}},
                               {"Other", {{"settings_protection_enabled", "wrong table"}}}});
  EXPECT_EQ(DXPMobileApplicationManagementString(&bundle, 14), "No policies");
  EXPECT_EQ(DXPMobileApplicationManagementString(&bundle, 11), "settings_protection_enabled");
  EXPECT_EQ(DXPMobileApplicationManagementStringWithFormat(&bundle, 15, std::string("v2"), 7), "Policy version v2 (7)");
  EXPECT_EQ(DXPMobileApplicationManagementStringWithFormat(&bundle, 19, 1), "");
  // A format asking for more than is given never reads past the arguments.
  EXPECT_EQ(DXPMobileApplicationManagementStringWithFormat(&bundle, 15), "Policy version %@ (%d)");
}

TEST(VDLNamesTest, CodesModesAndStates) {
  EXPECT_STREQ(VDLEventCodeName(0), "VDLEventCodeUnknown");
  EXPECT_STREQ(VDLEventCodeName(14), "VDLEventDidReceiveMetricPayloads");
  EXPECT_STREQ(VDLEventCodeName(15), "VDLEventCodeCollectibleInitialization");
  EXPECT_STREQ(VDLEventCodeName(16), VDLEventCodeName(15));
  EXPECT_STREQ(VDLEventCodeName(17), "bad event code");
  EXPECT_STREQ(VDLEventCodeName(-1), "bad event code");
  EXPECT_STREQ(VDLLowPowerModeName(2), "VDLLowPowerModeOn");
  EXPECT_STREQ(VDLLowPowerModeName(3), "VDLLowPowerModeInvalid");
  EXPECT_STREQ(VDLApplicationStateName(3), "VDLApplicationStateBackground");
  EXPECT_STREQ(VDLApplicationStateName(4), "VDLApplicationStateInvalid");
}

TEST(VDLLowPowerModeServiceTest, OnOnlyWhenReportedOn) {
  EXPECT_EQ(VDLLowPowerModeService([] { return std::optional<bool>(true); }).lowPowerMode(), VDLLowPowerModeOn);
  EXPECT_EQ(VDLLowPowerModeService([] { return std::optional<bool>(false); }).lowPowerMode(), VDLLowPowerModeOff);
  EXPECT_EQ(VDLLowPowerModeService([] { return std::optional<bool>(); }).lowPowerMode(), VDLLowPowerModeOff);
}

std::shared_ptr<EUKLogMessage> line(uint64_t level, std::optional<std::string> component) {
  EUKLogMessage::Fields f;
  f.level = level;
  if (component) f.logMetadata = EUKLogMetadata::metadataWithComponent(*component);
  return EUKLogMessage::make(std::move(f));
}

TEST(VDLLogFilterTest, DropsOnlyThePerformanceLibrarysLowLevels) {
  VDLLogFilter filter(3);
  struct Case {
    uint64_t level;
    std::optional<std::string> component;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {2, "com.zintra.vandle", false}, {3, "com.zintra.vandle", true},   {2, "com.zintra.vandle.metrics", false},
      {2, "com.zintra.calls", true},   {1, std::nullopt, true},         {4, "com.zintra.vandle", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(filter.allowLogMessage(*line(c.level, c.component)), c.allowed)
        << c.level << " " << c.component.value_or("-");
  }
  EXPECT_EQ(VDLLogMetadata()->component(), "com.zintra.vandle");
  EXPECT_EQ(VDLLogMetadata(), VDLLogMetadata());
}

TEST(VDLLogFilterTest, InstallAddsTheLevel3FilterOnce) {
  auto level1 = VDLInstallLogFilter(1);
  EXPECT_EQ(VDLInstallLogFilter(0), level1);
  EXPECT_EQ(level1->allowedLogLevel(), 1u);
  EXPECT_EQ(VDLInstallLogFilter(4)->allowedLogLevel(), 4u);
  EXPECT_EQ(VDLInstallLogFilter(9)->allowedLogLevel(), 4u);
  auto installed = EUKLogMultiplexer::sharedInstance()->filters();
  ASSERT_TRUE(installed);
  auto level3 = VDLInstallLogFilter(3);
  EXPECT_EQ(std::count(installed->begin(), installed->end(), level3), 1);
  EXPECT_EQ(std::count(installed->begin(), installed->end(), level1), 0);
  EXPECT_EQ(EUKLogMultiplexer::sharedInstance()->filters()->size(), installed->size());
}

TEST(QALVParsingTest, ParsesWithLinkedExtensions) {
  logs::VisualElementLiteProto element;
  element.MutableExtension(muskel::logging::MusKelVisualElementMetadata::muskel_ve_metadata)
      ->mutable_library_origin()
      ->set_type(muskel::logging::LibraryOrigin::HUV_VE);
  std::optional<Error> error;
  auto parsed = QALVParseFromData<logs::VisualElementLiteProto>(element.SerializeAsString(), &error);
  ASSERT_TRUE(parsed);
  EXPECT_FALSE(error);
  EXPECT_EQ(parsed->GetExtension(muskel::logging::MusKelVisualElementMetadata::muskel_ve_metadata)
                .library_origin()
                .type(),
            muskel::logging::LibraryOrigin::HUV_VE);
}

TEST(QALVParsingTest, BadDataGivesAnError) {
  std::optional<Error> error;
  EXPECT_FALSE(QALVParseFromData<muskel::logging::MusKelClientExtension>(std::string("\x0a\x05\x01", 3), &error));
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->is(kQALVParseErrorDomain, QALVParseErrorInvalidData));
  EXPECT_FALSE(QALVParseFromData<muskel::logging::MusKelClientExtension>(std::string("\xff\xff\xff", 3)));
  EXPECT_TRUE(QALVParseFromData<muskel::logging::MusKelClientExtension>(""));
}

}  // namespace
