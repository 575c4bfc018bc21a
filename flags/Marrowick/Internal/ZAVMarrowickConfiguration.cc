#include "flags/Marrowick/Internal/ZAVMarrowickConfiguration.h"

namespace {

bool tokensEqual(const ZAVMarrowickExperimentTokensPtr& a, const ZAVMarrowickExperimentTokensPtr& b) {
  if (a == b) return true;
  return a && b && a->isEqual(b.get());
}

}  // namespace

ZAVMarrowickConfiguration::ZAVMarrowickConfiguration(std::optional<ZAVMarrowickFlagDictionary> allFlags,
                                                     std::optional<std::string> serverToken,
                                                     std::optional<std::string> userID,
                                                     ZAVMarrowickExperimentTokensPtr tokens,
                                                     int64_t configurationVersion)
    : flags_(allFlags && !allFlags->empty() ? std::move(allFlags) : std::nullopt),
      serverToken_(std::move(serverToken)),
      userID_(std::move(userID)),
      tokens_(std::move(tokens)),
      configurationVersion_(configurationVersion) {}

bool ZAVMarrowickConfiguration::isEqual(const ZAVMarrowickConfiguration* other) const {
  if (!other) return false;
  if (other == this) return true;
  return ZAVMarrowickFlagDictionariesEqual(flags_, other->flags_) && serverToken_ == other->serverToken_ &&
         userID_ == other->userID_ && tokensEqual(tokens_, other->tokens_) &&
         configurationVersion_ == other->configurationVersion_;
}

uint64_t ZAVMarrowickConfiguration::hash() const {
  const uint64_t p = 31;
  return ZAVMarrowickFlagDictionaryHash(flags_) * p * p * p * p + ZAVMarrowickStringHash(serverToken_) * p * p * p +
         ZAVMarrowickStringHash(userID_) * p * p + (tokens_ ? tokens_->hash() : 0) * p +
         static_cast<uint64_t>(configurationVersion_);
}

std::string ZAVMarrowickConfiguration::description() const {
  return "Configuration: userID:" + userID_.value_or("(null)") + " serverToken:\"" + serverToken_.value_or("(null)") +
         "\" tokens:\"" + (tokens_ ? tokens_->description() : std::string("(null)")) +
         "\" flags:" + ZAVMarrowickFlagDictionaryDescription(flags_) +
         " configurationVersion:" + std::to_string(configurationVersion_);
}
