#include "base/init/base_flags.h"

#include <string>

#include "gmock/gmock.h"
#include "gtest/gtest.h"

namespace base {
namespace {

using ::testing::HasSubstr;

TEST(BaseFlagsTest, DeadlockDetectionDefaultComesFromTheEnvironment) {
  struct Case {
    const char* value;
    int32_t flag;
    int mode;
  };
  for (const Case& c : {Case{nullptr, 2, 2}, Case{" 1 ", 1, 1}, Case{"\t0\n", 0, 0}, Case{"abc", 2, 2},
                        Case{"-5", -5, 0}, Case{"", 2, 2}, Case{"7", 7, 2}}) {
    const std::string shown = c.value == nullptr ? "<unset>" : c.value;
    EXPECT_EQ(DeadlockDetectionFromEnvironment(c.value), c.flag) << shown;
    EXPECT_EQ(DeadlockDetectionMode(c.flag), c.mode) << shown;
  }
}

TEST(BaseFlagsTest, DefaultsAndStoredValues) {
  BaseFlags f = CurrentBaseFlags();
  EXPECT_FALSE(f.synch_check_invariants);
  EXPECT_EQ(f.cordz_mean_interval, 50000);
  EXPECT_EQ(f.copy_sharing_threshold, 512);
  EXPECT_TRUE(f.hashtablez_sample_enabled);
  EXPECT_EQ(f.hashtablez_sample_parameter, 1024);
  EXPECT_EQ(f.hashtablez_max_samples, 1048576);
  EXPECT_EQ(f.protobuf_arena_default_max_block_size, 32768u);

  SetCopySharingThreshold(1024);
  SetSynchDeadlockDetection(1);
  EXPECT_EQ(CurrentBaseFlags().copy_sharing_threshold, 1024);
  EXPECT_EQ(CurrentDeadlockDetectionMode(), 1);
  SetCopySharingThreshold(512);
  SetSynchDeadlockDetection(2);
}

TEST(BaseFlagsTest, InvalidHashTableSamplingValuesAreRefusedWithALog) {
  testing::internal::CaptureStderr();
  SetHashtablezSampleParameter(0);
  SetHashtablezMaxSamples(0);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_THAT(log, HasSubstr("Invalid hashtablez sample rate: 0"));
  EXPECT_THAT(log, HasSubstr("Invalid hashtablez max samples: 0"));
  SetHashtablezSampleParameter(1024);
  SetHashtablezMaxSamples(1048576);
}

TEST(BaseFlagsTest, DebuggerCommandFitsBelowOneKilobyte) {
  SetDebuggerCommand(std::string(1023, 'g'));
  EXPECT_EQ(DebuggerCommand().size(), 1023u);
  SetDebuggerCommand("");
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(SetDebuggerCommand(std::string(1024, 'g')), "cmd.size\\(\\) < sizeof\\(debugger_command\\)");
}

}  // namespace
}  // namespace base
