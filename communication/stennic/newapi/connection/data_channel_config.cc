#include "communication/stennic/newapi/connection/data_channel_config.h"

#include <sstream>

namespace stennic {

std::string DataChannelConfigToString(const DataChannelConfig& config) {
  std::ostringstream out;
  out << "{reliable: " << config.reliable << ", ordered: " << config.ordered;
  if (config.maxRetransmitTime) out << ", maxRetransmitTime: " << *config.maxRetransmitTime;
  if (config.maxRetransmits) out << ", maxRetransmits: " << *config.maxRetransmits;
  out << ", negotiated: " << config.negotiated << ", id: " << config.id << ", compressed: " << config.compressed
      << "}";
  return out.str();
}

}  // namespace stennic
