#include "tolvaneskit/Categories/BOJErrorCategories.h"

#include <cstdint>
#include <sstream>

namespace {

// Property-list text quotes strings unless they are plain words.
std::string BOJQuotedIfNeeded(const std::string& s) {
  bool plain = !s.empty();
  for (char c : s) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '.' || c == '$' || c == '/' || c == ':';
    if (!ok) plain = false;
  }
  if (plain) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::string BOJDescribeAny(const std::any& value) {
  if (const auto* s = std::any_cast<std::string>(&value)) return BOJQuotedIfNeeded(*s);
  if (const auto* s = std::any_cast<const char*>(&value)) return BOJQuotedIfNeeded(*s ? *s : "");
  if (const auto* n = std::any_cast<int>(&value)) return std::to_string(*n);
  if (const auto* n = std::any_cast<long>(&value)) return std::to_string(*n);
  if (const auto* n = std::any_cast<int64_t>(&value)) return std::to_string(*n);
  if (const auto* b = std::any_cast<bool>(&value)) return *b ? "1" : "0";
  if (const auto* d = std::any_cast<double>(&value)) {
    std::ostringstream out;
    out << *d;
    return out.str();
  }
  if (const auto* e = std::any_cast<Error>(&value)) return BOJQuotedIfNeeded(e->description());
  return "<object>";
}

}  // namespace

std::string BOJUserInfoDescription(const Error::UserInfo& userInfo) {
  std::string out = "{\n";
  for (const auto& [key, value] : userInfo) {
    out += "    " + BOJQuotedIfNeeded(key) + " = " + BOJDescribeAny(value) + ";\n";
  }
  out += "}";
  return out;
}

std::string BOJErrorDescription(const Error& error) {
  return "code:" + std::to_string(static_cast<int>(error.code())) + ", domain:" + error.domain() +
         ", userInfo:" + BOJUserInfoDescription(error.userInfo());
}

const Error& BOJMissingSignalingError() {
  static const Error* error = new Error(kBOJStatusErrorDomain, -1,
                                        {{kErrorLocalizedDescriptionKey, std::string("BOJTolvaneSignaling is nil.")}});
  return *error;
}
