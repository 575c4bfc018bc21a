#include "flags/Marrowick/Internal/ZAVMarrowickConfigurationFlag.h"

#include <cstdio>
#include <functional>

ZAVMarrowickConfigurationFlag::ZAVMarrowickConfigurationFlag(std::optional<std::string> name,
                                                             ZAVMarrowickFlagValue value, int64_t valueType)
    : name_(std::move(name)), value_(std::move(value)), valueType_(valueType) {}

bool ZAVMarrowickConfigurationFlag::isEqual(const ZAVMarrowickConfigurationFlag* other) const {
  if (!other) return false;
  if (other == this) return true;
  return name_ == other->name_ && valueType_ == other->valueType_ && value_ == other->value_;
}

uint64_t ZAVMarrowickConfigurationFlag::hash() const {
  return ZAVMarrowickStringHash(name_) * 961u + static_cast<uint64_t>(valueType_) * 31u +
         ZAVMarrowickFlagValueHash(value_);
}

std::string ZAVMarrowickConfigurationFlag::description() const {
  return "Flag: name:\"" + name_.value_or("(null)") + "\" value:" + ZAVMarrowickFlagValueDescription(value_) +
         " valueType:" + std::to_string(valueType_);
}

uint64_t ZAVMarrowickStringHash(const std::optional<std::string>& text) {
  return text ? static_cast<uint64_t>(std::hash<std::string>()(*text)) : 0;
}

uint64_t ZAVMarrowickFlagValueHash(const ZAVMarrowickFlagValue& value) {
  if (const auto* number = std::get_if<EUKNumber>(&value)) return number->hash();
  if (const auto* text = std::get_if<std::string>(&value)) return std::hash<std::string>()(*text);
  if (const auto* bytes = std::get_if<ZAVMarrowickBytes>(&value)) return std::hash<std::string>()(bytes->bytes);
  return 0;
}

std::string ZAVMarrowickFlagValueDescription(const ZAVMarrowickFlagValue& value) {
  if (const auto* number = std::get_if<EUKNumber>(&value)) return number->description();
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* bytes = std::get_if<ZAVMarrowickBytes>(&value)) {
    std::string hex = "<";
    char byte[3];
    for (unsigned char c : bytes->bytes) {
      std::snprintf(byte, sizeof byte, "%02x", c);
      hex += byte;
    }
    return hex + ">";
  }
  return "(null)";
}

bool ZAVMarrowickFlagDictionariesEqual(const std::optional<ZAVMarrowickFlagDictionary>& a,
                                       const std::optional<ZAVMarrowickFlagDictionary>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  if (a->size() != b->size()) return false;
  for (auto ita = a->begin(), itb = b->begin(); ita != a->end(); ++ita, ++itb) {
    if (ita->first != itb->first) return false;
    if (ita->second == itb->second) continue;
    if (!ita->second || !itb->second || !ita->second->isEqual(itb->second.get())) return false;
  }
  return true;
}

uint64_t ZAVMarrowickFlagDictionaryHash(const std::optional<ZAVMarrowickFlagDictionary>& flags) {
  return flags ? flags->size() : 0;
}

std::string ZAVMarrowickFlagDictionaryDescription(const std::optional<ZAVMarrowickFlagDictionary>& flags) {
  if (!flags) return "(null)";
  std::string text = "{";
  for (const auto& [name, flag] : *flags) {
    text += "\n    " + name + " = " + (flag ? flag->description() : std::string("(null)")) + ";";
  }
  return text + (flags->empty() ? "}" : "\n}");
}
