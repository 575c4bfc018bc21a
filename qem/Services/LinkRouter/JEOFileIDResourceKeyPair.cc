#include "qem/Services/LinkRouter/JEOFileIDResourceKeyPair.h"

#include <json/json.h>

#include <cstdio>
#include <functional>
#include <random>

namespace {

uint64_t processSeed() {
  static const uint64_t seed = [] {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ static_cast<uint64_t>(device());
  }();
  return seed;
}

uint64_t stringHash(const std::optional<std::string>& text) {
  return text ? static_cast<uint64_t>(std::hash<std::string>{}(*text)) : 0;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::shared_ptr<const JEOFileIDResourceKeyPair> JEOFileIDResourceKeyPair::create(
    std::string identifier, std::optional<std::string> resourceKey) {
  return std::make_shared<const JEOFileIDResourceKeyPair>(std::move(identifier), std::move(resourceKey));
}

bool JEOFileIDResourceKeyPair::isEqual(const JEOFileIDResourceKeyPair& other) const {
  if (this == &other) return true;
  return identifier_ == other.identifier_ && resourceKey_ == other.resourceKey_;
}

uint64_t JEOFileIDResourceKeyPair::hash() const {
  return processSeed() * 961 + stringHash(identifier_) * 31 + stringHash(resourceKey_);
}

std::string JEOFileIDResourceKeyPair::description() const {
  char address[64];
  std::snprintf(address, sizeof address, "<JEOFileIDResourceKeyPair: %p>", static_cast<const void*>(this));
  std::string inner = "identifier=" + identifier_ + ",\nresourceKey=[[redacted]]";
  replaceAll(inner, "\n", "\n\t");
  return std::string(address) + ": (\n\t" + inner + "\n)";
}

void JEOFileIDResourceKeyPair::encodeWithCoder(Json::Value& archive) const {
  archive["identifier"] = identifier_;
  if (resourceKey_) archive["resourceKey"] = *resourceKey_;
}

std::shared_ptr<const JEOFileIDResourceKeyPair> JEOFileIDResourceKeyPair::initWithCoder(const Json::Value& archive) {
  if (!archive.isObject() || !archive.isMember("identifier") || !archive["identifier"].isString()) return nullptr;
  std::optional<std::string> resourceKey;
  if (archive.isMember("resourceKey") && archive["resourceKey"].isString()) {
    resourceKey = archive["resourceKey"].asString();
  }
  return create(archive["identifier"].asString(), std::move(resourceKey));
}
