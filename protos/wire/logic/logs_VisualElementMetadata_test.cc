#include "protos/wire/logic/logs_VisualElementMetadata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "protos/wire/logic/logs_TestBytes.h"

namespace orvanda::logschema {
namespace {

using muskel::logging::MusKelVisualElementMetadata;
using testing::fromHex;
using testing::toHex;

// Extension 143 (fa08), 14 bytes: navigation_action_item (57) with
// section_height 120, starting and destination view 18, 3 clicks, 250 pixels.
constexpr const char* kCallsTabInteraction = "fa080e" "ca030b" "0878" "1012" "1812" "2003" "28fa01";

TEST(LogsVisualElementMetadata, CallsTabActionTravelsInInteractionExtension) {
  logs::ClientInteractionMetadata interaction;
  writeVisualElementMetadata(makeCallsTabNavigationMetadata(120.9, 3, 250.4), interaction);
  EXPECT_EQ(toHex(interaction.SerializeAsString()), kCallsTabInteraction);

  registerMusKelLogExtensions();
  logs::ClientInteractionMetadata parsed;
  ASSERT_TRUE(parsed.ParseFromString(fromHex(kCallsTabInteraction)));
  ASSERT_TRUE(parsed.HasExtension(MusKelVisualElementMetadata::muskel_interaction_metadata));
  const auto& item = parsed.GetExtension(MusKelVisualElementMetadata::muskel_interaction_metadata)
                         .navigation_action_item();
  EXPECT_EQ(item.starting_view(), muskel::logging::NavigationActionItem::VOSK_CALLS_TAB);
  EXPECT_EQ(item.destination_view(), muskel::logging::NavigationActionItem::VOSK_CALLS_TAB);
  EXPECT_EQ(item.section_height(), 120);
  EXPECT_EQ(item.num_clicks(), 3);
  EXPECT_EQ(item.amount_scrolled_pixels(), 250);
  EXPECT_FALSE(item.has_nav_configuration());
}

TEST(LogsVisualElementMetadata, OtherCarriers) {
  const auto metadata = makeCallsTabNavigationMetadata(1, 0, 0);
  const std::string inner = metadata.SerializeAsString();

  logs::VisualElementLiteProto element;
  writeVisualElementMetadata(metadata, element);
  // Extension 694: tag (694 << 3 | 2) = b22b.
  EXPECT_EQ(toHex(element.SerializeAsString()), "b22b" + toHex(std::string(1, char(inner.size()))) + toHex(inner));

  muskel::logging::MusKelClientExtension extension;
  writeVisualElementMetadata(metadata, extension);
  // client_entry (8) -> visual_element_metadata (3).
  const std::string entry = "1a" + toHex(std::string(1, char(inner.size()))) + toHex(inner);
  EXPECT_EQ(toHex(extension.SerializeAsString()),
            "42" + toHex(std::string(1, char(entry.size() / 2))) + entry);
}

TEST(LogsVisualElementMetadata, TruncationSaturates) {
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  const struct {
    double in;
    std::int32_t out;
  } cases[] = {
      {0.0, 0},          {44.99, 44},   {-0.5, 0},     {-3.7, -3},   {std::nan(""), 0},
      {1e300, kMax},     {-1e300, kMin}, {3e9, kMax},  {-3e9, kMin}, {std::numeric_limits<double>::infinity(), kMax},
  };
  for (const auto& c : cases) EXPECT_EQ(truncateToInt32(c.in), c.out) << c.in;

  const auto item = makeCallsTabNavigationMetadata(1e12, std::numeric_limits<std::int64_t>::max(), -1e12)
                        .navigation_action_item();
  EXPECT_EQ(item.section_height(), kMax);
  EXPECT_EQ(item.num_clicks(), kMax);
  EXPECT_EQ(item.amount_scrolled_pixels(), kMin);
}

}  // namespace
}  // namespace orvanda::logschema
