#include "protos/wire/logic/logs_EventVocabulary.h"

#include <cctype>

#include "protos/wire/wolk/impression_log_enum.pb.h"
#include "protos/wire/wolk/rtc_mark.pb.h"

namespace orvanda::logschema {

namespace {

// Values whose names were never published are declared as <ENUM>_VALUE_<n>.
bool isNumberOnlyValue(const std::string& name, int number) {
  const std::string suffix = "_VALUE_" + std::to_string(number);
  return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool isUpperCaseWord(std::string_view word) { return word == "URL" || word == "HTTP" || word == "HTTPS"; }

}  // namespace

std::string camelFromSchemaName(std::string_view schemaName) {
  std::string out;
  out.reserve(schemaName.size());
  std::size_t start = 0;
  while (start <= schemaName.size()) {
    std::size_t end = schemaName.find('_', start);
    if (end == std::string_view::npos) end = schemaName.size();
    const std::string_view word = schemaName.substr(start, end - start);
    if (isUpperCaseWord(word)) {
      out.append(word);
    } else {
      bool capitalise = true;
      for (char c : word) {
        const auto uc = static_cast<unsigned char>(c);
        out.push_back(capitalise ? static_cast<char>(std::toupper(uc)) : static_cast<char>(std::tolower(uc)));
        capitalise = std::isdigit(uc) != 0;
      }
    }
    start = end + 1;
  }
  return out;
}

std::optional<std::string> enumValueName(const google::protobuf::EnumDescriptor& descriptor, int number) {
  const google::protobuf::EnumValueDescriptor* value = descriptor.FindValueByNumber(number);
  if (value == nullptr || isNumberOnlyValue(value->name(), number)) return std::nullopt;
  return camelFromSchemaName(value->name());
}

std::string rtcMarkMetricName(std::int32_t markId) {
  static constexpr std::string_view kPrefix = "WOLKRtcMark_Id_";
  const auto name = enumValueName(*wolk::RtcMark::Id_descriptor(), markId);
  return std::string(kPrefix) + name.value_or("Unset");
}

std::optional<std::string> rtcActionName(std::int32_t actionId) {
  return enumValueName(*wolk::RtcAction::Id_descriptor(), actionId);
}

std::optional<std::string> impressionCodeName(std::int32_t code) {
  // Zero is the unknown value of all four enums; the first enum's name wins.
  const google::protobuf::EnumDescriptor* enums[] = {
      wolk::ImpressionLogEnum::Type_descriptor(), wolk::ImpressionLogEnum::Type2_descriptor(),
      wolk::ImpressionLogEnum::Type3_descriptor(), wolk::ImpressionLogEnum::Type4_descriptor()};
  for (const auto* descriptor : enums) {
    if (auto name = enumValueName(*descriptor, code)) return name;
  }
  return std::nullopt;
}

}  // namespace orvanda::logschema
