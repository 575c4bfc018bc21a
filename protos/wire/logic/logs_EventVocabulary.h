#pragma once

// Names of the numeric event vocabularies the client reports: impression
// codes, latency mark ids and latency actions. Names are the camel-case
// forms of the schema names ("USER_START" -> "UserStart").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace google::protobuf {
class EnumDescriptor;
}  // namespace google::protobuf

namespace orvanda::logschema {

// "FIRST_REMOTE_FEED" -> "FirstRemoteFeed"; a letter after a digit starts a
// word ("VOSK_1P_INTENT" -> "Vosk1PIntent"); URL, HTTP and HTTPS stay upper case.
std::string camelFromSchemaName(std::string_view schemaName);

// The camel-case name of |number| in |descriptor|, or nullopt when the number
// has no name there (values kept by number only count as unnamed).
std::optional<std::string> enumValueName(const google::protobuf::EnumDescriptor& descriptor, int number);

// The metric name under which a latency mark is recorded:
// "WOLKRtcMark_Id_" + the mark's name, "WOLKRtcMark_Id_Unset" for an unnamed mark.
std::string rtcMarkMetricName(std::int32_t markId);

// The name of a latency action, or nullopt.
std::optional<std::string> rtcActionName(std::int32_t actionId);

// The name of an impression code, looked up in all four impression enums;
// code 0 is "Unknown". nullopt for codes no enum names (they are still valid
// codes: a reporter passes any integer through).
std::optional<std::string> impressionCodeName(std::int32_t code);

}  // namespace orvanda::logschema
