#include "protos/wire/logic/logs_ClientExtension.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "protos/wire/logic/logs_TestBytes.h"

namespace orvanda::logschema {
namespace {

using testing::fromHex;
using testing::toHex;

TEST(LogsClientExtension, MeetingClientExtensionHasExactlyThreeValues) {
  const auto extension = makeMeetingClientExtension(2);
  // account_info{qem_configuration=7}, num_of_accounts=2, client_state{limited_ad_tracking}
  EXPECT_EQ(toHex(extension.SerializeAsString()), "4a022807" "5002" "a201020801");

  muskel::logging::MusKelClientExtension parsed;
  ASSERT_TRUE(parsed.ParseFromString(fromHex("4a0228075002a201020801")));
  EXPECT_TRUE(parsed.client_state().limited_ad_tracking());
  EXPECT_EQ(parsed.account_info().qem_configuration(), muskel::logging::QEM_AS_VOSK_CONFIGURATION);
  EXPECT_EQ(parsed.num_of_accounts(), 2);
  EXPECT_FALSE(parsed.has_client_info());
  EXPECT_FALSE(parsed.has_client_entry());
}

TEST(LogsClientExtension, AccountCountSaturates) {
  EXPECT_EQ(makeMeetingClientExtension(0).num_of_accounts(), 0);
  EXPECT_TRUE(makeMeetingClientExtension(0).has_num_of_accounts());
  EXPECT_EQ(makeMeetingClientExtension(std::numeric_limits<std::size_t>::max()).num_of_accounts(),
            std::numeric_limits<std::int32_t>::max());
}

TEST(LogsClientExtension, HostAccountInfoWritesOnlyKnownArms) {
  struct Case {
    HostRolloutStates rollout;
    std::string hex;
  };
  const std::vector<Case> cases = {
      // is_pomrik=true, qem_configuration=1, no rollout message.
      {{}, "18012801"},
      // can_join Treatment, vosk calls tab Control.
      {{.canJoinInTreatment = true, .voskCallsTabInTreatment = false}, "18012801" "4204" "0801" "2002"},
      {{.chatInTreatment = false}, "18012801" "4202" "1802"},
  };
  for (const auto& c : cases) {
    const auto info = makeHostAccountInfo(muskel::logging::QEM_CONFIGURATION, true, c.rollout);
    EXPECT_EQ(toHex(info.SerializeAsString()), c.hex);
  }
}

TEST(LogsClientExtension, ClientInfoKeepsUnknownFieldsOfItsSparseNumbering) {
  // device_model (10) = "x", then field 5 (not in the schema) = 9, then is_offline (25).
  const std::string bytes = fromHex("52017828" "09" "c80101");
  muskel::logging::ClientInfo info;
  ASSERT_TRUE(info.ParseFromString(bytes));
  EXPECT_EQ(info.device_model(), "x");
  EXPECT_TRUE(info.is_offline());
  EXPECT_FALSE(info.GetReflection()->GetUnknownFields(info).empty());
  muskel::logging::ClientInfo again;
  ASSERT_TRUE(again.ParseFromString(info.SerializeAsString()));
  EXPECT_EQ(again.GetReflection()->GetUnknownFields(again).field(0).number(), 5);
  EXPECT_EQ(again.GetReflection()->GetUnknownFields(again).field(0).varint(), 9u);
}

}  // namespace
}  // namespace orvanda::logschema
