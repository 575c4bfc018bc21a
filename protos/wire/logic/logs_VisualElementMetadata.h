#pragma once

// The host's visual-element metadata: the meeting-calls-tab navigation item
// and the three carriers a metadata object writes into.

#include <cstdint>

#include "protos/wire/logs/visual_element.pb.h"
#include "protos/wire/muskel/logging/client_extension.pb.h"
#include "protos/wire/muskel/logging/visual_element_event.pb.h"

namespace orvanda::logschema {

// Truncates toward zero into int32; NaN reads as 0 and values beyond the
// range saturate (a plain cast would be undefined there).
std::int32_t truncateToInt32(double value);

// The metadata of an action in the meeting-calls tab: only the navigation
// item, starting and ending in the calls tab.
//   sectionHeightPoints: height of the tapped section, truncated.
//   clicks: taps since the last reset; scrolledPixels: scroll distance since then.
muskel::logging::MusKelVisualElementMetadata makeCallsTabNavigationMetadata(double sectionHeightPoints,
                                                                            std::int64_t clicks,
                                                                            double scrolledPixels);

// Writes |metadata| into a carrier, replacing what the carrier held there.
void writeVisualElementMetadata(const muskel::logging::MusKelVisualElementMetadata& metadata,
                                logs::VisualElementLiteProto& element);
void writeVisualElementMetadata(const muskel::logging::MusKelVisualElementMetadata& metadata,
                                logs::ClientInteractionMetadata& interaction);
void writeVisualElementMetadata(const muskel::logging::MusKelVisualElementMetadata& metadata,
                                muskel::logging::MusKelClientExtension& extension);

// Links the visual-element metadata extensions into the binary so that
// parsing a visual element or interaction metadata decodes them (a static
// library drops the file that registers them unless something refers to it).
// Call once at start-up in a reader that never names the extensions itself.
void registerMusKelLogExtensions();

}  // namespace orvanda::logschema
