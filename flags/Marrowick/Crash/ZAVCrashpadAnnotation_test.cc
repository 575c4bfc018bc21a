#include "flags/Marrowick/Crash/ZAVCrashpadAnnotation.h"

#include <gtest/gtest.h>

#include "qem/Services/CrashReport/QEMCrashAnnotations.h"

namespace {

TEST(ZAVCrashpadAnnotationTest, SetsReplacesAndClearsAPackagesValue) {
  const std::string package = "com.zintra.test#@com.zintra.app";
  ZAVCrashpadAnnotation::setExperimentIdsBase64("QUJD", package);
  EXPECT_EQ(ZAVCrashpadAnnotation::experimentIdsBase64ForIdentifier(package), "QUJD");
  const std::string reportKey = ZAVCrashpadAnnotation::crashReportKeyForIdentifier(package);
  EXPECT_EQ(QEMCrashAnnotations::value(reportKey), "QUJD");

  ZAVCrashpadAnnotation::setExperimentIdsBase64("REVG", package);
  EXPECT_EQ(ZAVCrashpadAnnotation::experimentIdsBase64ForIdentifier(package), "REVG");

  for (const std::optional<std::string>& cleared : {std::optional<std::string>(""), std::optional<std::string>()}) {
    ZAVCrashpadAnnotation::setExperimentIdsBase64("QUJD", package);
    ZAVCrashpadAnnotation::setExperimentIdsBase64(cleared, package);
    EXPECT_FALSE(ZAVCrashpadAnnotation::experimentIdsBase64ForIdentifier(package));
    EXPECT_FALSE(QEMCrashAnnotations::value(reportKey));
  }
  EXPECT_FALSE(ZAVCrashpadAnnotation::experimentIdsBase64ForIdentifier("com.zintra.never.set"));
}

TEST(ZAVCrashpadAnnotationTest, ValueLimitIsInclusive) {
  const std::string package = "com.zintra.limits";
  const std::string full(ZAVCrashpadAnnotation::kMaxValueLength, 'A');
  ZAVCrashpadAnnotation::setExperimentIdsBase64(full, package);
  EXPECT_EQ(ZAVCrashpadAnnotation::experimentIdsBase64ForIdentifier(package), full);
  ZAVCrashpadAnnotation::setExperimentIdsBase64(full + "A", package);
  EXPECT_FALSE(ZAVCrashpadAnnotation::experimentIdsBase64ForIdentifier(package));
}

TEST(ZAVCrashpadAnnotationTest, LongIdentifiersAreCutInTheNameButKeptApart) {
  const std::string shared(300, 'p');
  const std::string first = shared + "1";
  const std::string second = shared + "2";
  EXPECT_EQ(ZAVCrashpadAnnotation::annotationNameForIdentifier(first).size(), ZAVCrashpadAnnotation::kMaxNameLength);
  EXPECT_EQ(ZAVCrashpadAnnotation::annotationNameForIdentifier(first).rfind("MarrowickExperimentIdsBase64-ppp", 0), 0u);

  ZAVCrashpadAnnotation::setExperimentIdsBase64("b25l", first);
  ZAVCrashpadAnnotation::setExperimentIdsBase64("dHdv", second);
  EXPECT_EQ(ZAVCrashpadAnnotation::experimentIdsBase64ForIdentifier(first), "b25l");
  EXPECT_EQ(ZAVCrashpadAnnotation::experimentIdsBase64ForIdentifier(second), "dHdv");

  const std::string firstKey = ZAVCrashpadAnnotation::crashReportKeyForIdentifier(first);
  EXPECT_NE(firstKey, ZAVCrashpadAnnotation::crashReportKeyForIdentifier(second));
  EXPECT_LE(firstKey.size(), QEMCrashAnnotations::kMaxKeyLength);
  EXPECT_EQ(QEMCrashAnnotations::value(firstKey), "b25l");
}

}  // namespace
