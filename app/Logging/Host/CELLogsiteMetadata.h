#pragma once

// Logsite metadata: the performance library's metric extension carried in
// log metadata under "CELLogsiteMetadata" and uploaded with client errors.

#include <memory>

class EUKLogMetadata;
namespace orvanda::vandle {
class VDLMetricExtension;
}

inline constexpr const char* kCELLogsiteMetadataKey = "CELLogsiteMetadata";

// Absent when the metadata has no such value.
std::shared_ptr<const orvanda::vandle::VDLMetricExtension> CELLogsiteMetadata(const EUKLogMetadata& metadata);
// A copy of |metadata| with the value set.
std::shared_ptr<EUKLogMetadata> CELMetadataByAddingCELMetadata(
    const EUKLogMetadata& metadata, std::shared_ptr<const orvanda::vandle::VDLMetricExtension> logsiteMetadata);
// New metadata holding only the value.
std::shared_ptr<EUKLogMetadata> CELMetadataWithCELMetadata(
    std::shared_ptr<const orvanda::vandle::VDLMetricExtension> logsiteMetadata);
