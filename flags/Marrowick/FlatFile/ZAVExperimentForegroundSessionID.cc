#include "flags/Marrowick/FlatFile/ZAVExperimentForegroundSessionID.h"

#include <json/json.h>

#include <cstdio>
#include <functional>
#include <random>

namespace {

constexpr char kIdentifierKey[] = "kZAVExperimentForegroundSessionIDKey";

std::string newUpperCaseUUID() {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  uint64_t high = generator();
  uint64_t low = generator();
  // Version 4, variant 1.
  high = (high & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;
  low = (low & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;
  char text[37];
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(high >> 32),
                static_cast<unsigned>((high >> 16) & 0xffff), static_cast<unsigned>(high & 0xffff),
                static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xffffffffffffULL));
  return text;
}

}  // namespace

std::shared_ptr<const ZAVExperimentForegroundSessionIDImpl> ZAVExperimentForegroundSessionIDImpl::sessionID() {
  return std::make_shared<const ZAVExperimentForegroundSessionIDImpl>(newUpperCaseUUID());
}

std::shared_ptr<const ZAVExperimentForegroundSessionIDImpl> ZAVExperimentForegroundSessionIDImpl::initWithCoder(
    const Json::Value& archive) {
  if (!archive.isObject() || !archive.isMember(kIdentifierKey)) return nullptr;
  const Json::Value& value = archive[kIdentifierKey];
  if (!value.isString() || value.asString().empty()) return nullptr;
  return std::make_shared<const ZAVExperimentForegroundSessionIDImpl>(value.asString());
}

void ZAVExperimentForegroundSessionIDImpl::encodeWithCoder(Json::Value& archive) const {
  archive[kIdentifierKey] = identifier_;
}

bool ZAVExperimentForegroundSessionIDImpl::isEqual(const SRLScopeTag& other) const {
  auto* o = dynamic_cast<const ZAVExperimentForegroundSessionIDImpl*>(&other);
  return o && o->identifier_ == identifier_;
}

std::size_t ZAVExperimentForegroundSessionIDImpl::hash() const { return std::hash<std::string>()(identifier_); }

std::string ZAVExperimentForegroundSessionIDImpl::description() const {
  return "ExperimentForegroundSessionID: " + identifier_;
}

std::shared_ptr<const SRLScopeTag> ZAVExperimentForegroundSessionIDImpl::copy() const {
  if (auto self = weak_from_this().lock()) return self;
  return std::make_shared<const ZAVExperimentForegroundSessionIDImpl>(identifier_);
}
