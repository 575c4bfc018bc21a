#include "protos/wire/logic/logs_VisualElementMetadata.h"

#include <cmath>
#include <limits>

namespace orvanda::logschema {

using muskel::logging::MusKelVisualElementMetadata;
using muskel::logging::NavigationActionItem;

std::int32_t truncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kMax = static_cast<double>(std::numeric_limits<std::int32_t>::max());
  constexpr double kMin = static_cast<double>(std::numeric_limits<std::int32_t>::min());
  if (value >= kMax) return std::numeric_limits<std::int32_t>::max();
  if (value <= kMin) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

namespace {
std::int32_t saturate(std::int64_t value) {
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}
}  // namespace

MusKelVisualElementMetadata makeCallsTabNavigationMetadata(double sectionHeightPoints, std::int64_t clicks,
                                                           double scrolledPixels) {
  MusKelVisualElementMetadata metadata;
  NavigationActionItem* item = metadata.mutable_navigation_action_item();
  item->set_section_height(truncateToInt32(sectionHeightPoints));
  item->set_starting_view(NavigationActionItem::VOSK_CALLS_TAB);
  item->set_destination_view(NavigationActionItem::VOSK_CALLS_TAB);
  item->set_num_clicks(saturate(clicks));
  item->set_amount_scrolled_pixels(truncateToInt32(scrolledPixels));
  return metadata;
}

void writeVisualElementMetadata(const MusKelVisualElementMetadata& metadata, logs::VisualElementLiteProto& element) {
  *element.MutableExtension(MusKelVisualElementMetadata::muskel_ve_metadata) = metadata;
}

void writeVisualElementMetadata(const MusKelVisualElementMetadata& metadata,
                                logs::ClientInteractionMetadata& interaction) {
  *interaction.MutableExtension(MusKelVisualElementMetadata::muskel_interaction_metadata) = metadata;
}

void writeVisualElementMetadata(const MusKelVisualElementMetadata& metadata,
                                muskel::logging::MusKelClientExtension& extension) {
  *extension.mutable_client_entry()->mutable_visual_element_metadata() = metadata;
}

void registerMusKelLogExtensions() {
  // Naming the extension identifiers is what pulls their registration in.
  static const bool linked = MusKelVisualElementMetadata::muskel_ve_metadata.number() == 694 &&
                             MusKelVisualElementMetadata::muskel_interaction_metadata.number() == 143;
  (void)linked;
}

}  // namespace orvanda::logschema
