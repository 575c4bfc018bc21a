#include "flags/Marrowick/Internal/ZAVMarrowickFlagsSnapshot.h"

#include <cstdio>

#include "app/Logging/EUKLog.h"
#include "app/Logging/EUKLogLevel.h"
#include "flags/Marrowick/Internal/ZAVMarrowickUtil.h"
#include "protos/marrowick/list_params.pb.h"

ZAVMarrowickFlagsSnapshot::ZAVMarrowickFlagsSnapshot(std::optional<std::string> packageName,
                                                     std::optional<std::string> serverToken,
                                                     std::optional<std::string> userID,
                                                     ZAVMarrowickExperimentTokensPtr experimentTokens,
                                                     int64_t configurationVersion,
                                                     std::optional<ZAVMarrowickFlagDictionary> flags)
    : packageName_(std::move(packageName)),
      serverToken_(std::move(serverToken)),
      userID_(std::move(userID)),
      tokens_(std::move(experimentTokens)),
      configurationVersion_(configurationVersion),
      flags_(std::move(flags)) {}

const ZAVMarrowickConfigurationFlag* ZAVMarrowickFlagsSnapshot::flag(const std::string& name) const {
  if (!flags_) return nullptr;
  auto it = flags_->find(name);
  return it == flags_->end() ? nullptr : it->second.get();
}

ZAVMarrowickFlagValue ZAVMarrowickFlagsSnapshot::valueForFlagName(const std::string& name,
                                                                  ZAVMarrowickFlagValue defaultValue) const {
  const ZAVMarrowickConfigurationFlag* found = flag(name);
  return found ? found->value() : defaultValue;
}

std::optional<std::string> ZAVMarrowickFlagsSnapshot::stringForFlagName(const std::string& name,
                                                                        std::optional<std::string> defaultValue) const {
  const ZAVMarrowickConfigurationFlag* found = flag(name);
  if (!found) return defaultValue;
  const auto* text = std::get_if<std::string>(&found->value());
  if (found->valueType() != kZAVMarrowickFlagValueTypeString || !text) {
    EUK_LOG_WITH_METADATA(EUKLogLevelError, ZAVMarrowickLogMetadata(), "Flag %@ is not of type string!", name);
    return defaultValue;
  }
  return *text;
}

std::optional<EUKNumber> ZAVMarrowickFlagsSnapshot::numberForFlagName(const std::string& name,
                                                                      std::optional<EUKNumber> defaultValue) const {
  const ZAVMarrowickConfigurationFlag* found = flag(name);
  if (!found) return defaultValue;
  const auto* number = std::get_if<EUKNumber>(&found->value());
  int64_t type = found->valueType();
  bool numeric = type == kZAVMarrowickFlagValueTypeInteger || type == kZAVMarrowickFlagValueTypeBoolean ||
                 type == kZAVMarrowickFlagValueTypeDouble;
  if (!numeric || !number) {
    EUK_LOG_WITH_METADATA(EUKLogLevelError, ZAVMarrowickLogMetadata(), "Flag %@ is not a number!", name);
    return defaultValue;
  }
  return *number;
}

std::optional<std::string> ZAVMarrowickFlagsSnapshot::dataForFlagName(const std::string& name,
                                                                      std::optional<std::string> defaultValue) const {
  const ZAVMarrowickConfigurationFlag* found = flag(name);
  if (!found) return defaultValue;
  const auto* bytes = std::get_if<ZAVMarrowickBytes>(&found->value());
  if (found->valueType() != kZAVMarrowickFlagValueTypeBytes || !bytes) {
    EUK_LOG_WITH_METADATA(EUKLogLevelError, ZAVMarrowickLogMetadata(), "Flag %@ is not of type bytes!", name);
    return defaultValue;
  }
  return bytes->bytes;
}

std::optional<std::vector<std::string>> ZAVMarrowickFlagsSnapshot::stringArrayForFlagName(
    const std::string& name, std::optional<std::vector<std::string>> defaultValue) const {
  std::optional<std::string> bytes = dataForFlagName(name, std::nullopt);
  if (!bytes) return defaultValue;
  experiments::proto::StringListParam list;
  if (!list.ParseFromString(*bytes)) return defaultValue;
  return std::vector<std::string>(list.element().begin(), list.element().end());
}

std::optional<std::vector<int64_t>> ZAVMarrowickFlagsSnapshot::numberArrayForFlagName(
    const std::string& name, std::optional<std::vector<int64_t>> defaultValue) const {
  std::optional<std::string> bytes = dataForFlagName(name, std::nullopt);
  if (!bytes) return defaultValue;
  experiments::proto::Int64ListParam list;
  if (!list.ParseFromString(*bytes)) return defaultValue;
  return std::vector<int64_t>(list.element().begin(), list.element().end());
}

bool ZAVMarrowickFlagsSnapshot::isEqual(const ZAVMarrowickFlagsSnapshot* other) const {
  if (!other) return false;
  if (other == this) return true;
  bool tokensEqual = tokens_ == other->tokens_ || (tokens_ && other->tokens_ && tokens_->isEqual(other->tokens_.get()));
  return packageName_ == other->packageName_ && serverToken_ == other->serverToken_ && userID_ == other->userID_ &&
         tokensEqual && ZAVMarrowickFlagDictionariesEqual(flags_, other->flags_) &&
         configurationVersion_ == other->configurationVersion_;
}

uint64_t ZAVMarrowickFlagsSnapshot::hash() const {
  uint64_t h = ZAVMarrowickStringHash(packageName_);
  h = h * 31 + ZAVMarrowickStringHash(serverToken_);
  h = h * 31 + ZAVMarrowickStringHash(userID_);
  h = h * 31 + (tokens_ ? tokens_->hash() : 0);
  h = h * 31 + static_cast<uint64_t>(configurationVersion_);
  return h * 31 + ZAVMarrowickFlagDictionaryHash(flags_);
}

std::string ZAVMarrowickFlagsSnapshot::description() const {
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
  return std::string("<ZAVMarrowickFlagsSnapshot ") + address + ">: {\n  packageName: \"" +
         packageName_.value_or("(null)") + "\"\n  userID: \"" + userID_.value_or("(null)") + "\"\n  serverToken: \"" +
         serverToken_.value_or("(null)") + "\"\n  tokens: \"" +
         (tokens_ ? tokens_->description() : std::string("(null)")) + "\"\n  configurationVersion: \"" +
         std::to_string(configurationVersion_) + "\"\n  flags: " + ZAVMarrowickFlagDictionaryDescription(flags_) +
         "\n}";
}
