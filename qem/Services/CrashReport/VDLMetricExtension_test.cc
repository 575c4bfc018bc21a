#include "qem/Services/CrashReport/VDLMetricExtension.h"

#include <gtest/gtest.h>

namespace {

std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

TEST(VDLMetricExtensionTest, CrashMetadataHasItsWireForm) {
  VDLMetricExtension extension;
  auto qem = std::dynamic_pointer_cast<VDLSQemExtension>(extension.getExtension(VDLSQemExtensionDescriptor()));
  ASSERT_TRUE(qem);
  EXPECT_EQ(qem, extension.getExtension(VDLSQemExtensionDescriptor()));
  auto& metadata = qem->crashMetadata();
  metadata.qemBottomBarTabEnablement = VDLSCrashMetadata_QemBottomBarTabEnablement{true, false, true};
  metadata.selectedQemTab = 7;
  metadata.foregroundAccountType = VDLSCrashMetadata_AccountType_ConsumerTumo;
  metadata.currentGroupSizeBucket = "10";
  metadata.largestLoadedGroupSizeBucket = "100";

  const std::string crashMetadata = bytes({0x0a, 0x06, 0x08, 0x01, 0x10, 0x00, 0x18, 0x01, 0x18, 0x07, 0x20, 0x03,
                                           0x2a, 0x02, '1', '0', 0x32, 0x03, '1', '0', '0'});
  const std::string qemBytes = bytes({0x3a, static_cast<int>(crashMetadata.size())}) + crashMetadata;
  EXPECT_EQ(qem->serialize(), qemBytes);
  // Field 1001, length-delimited: tag 8010 as a varint.
  EXPECT_EQ(extension.serialize(), bytes({0xca, 0x3e, static_cast<int>(qemBytes.size())}) + qemBytes);
}

TEST(VDLMetricExtensionTest, UnsetFieldsAreLeftOut) {
  VDLSQemExtension qem;
  EXPECT_EQ(qem.serialize(), bytes({0x3a, 0x00}));
  VDLMetricExtension empty;
  EXPECT_TRUE(empty.serialize().empty());
}

}  // namespace
