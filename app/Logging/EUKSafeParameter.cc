#include "app/Logging/EUKSafeParameter.h"

#include <functional>

EUKSafeStringParameter::EUKSafeStringParameter(std::string value, uint64_t type)
    : EUKSafeParameter(type), value_(std::move(value)) {}

std::shared_ptr<EUKSafeStringParameter> EUKSafeStringParameter::parameterWithString(std::string value, uint64_t type) {
  return std::make_shared<EUKSafeStringParameter>(std::move(value), type);
}

bool EUKSafeStringParameter::isEqual(const EUKLogObject& other) const {
  if (this == &other) return true;
  auto* o = dynamic_cast<const EUKSafeStringParameter*>(&other);
  return o && o->type() == type() && o->value_ == value_;
}

size_t EUKSafeStringParameter::hash() const { return static_cast<size_t>(type()) + std::hash<std::string>()(value_); }

EUKSafeNumberParameter::EUKSafeNumberParameter(EUKNumber value, uint64_t type)
    : EUKSafeParameter(type), value_(value) {}

std::shared_ptr<EUKSafeNumberParameter> EUKSafeNumberParameter::parameterWithNumber(EUKNumber value, uint64_t type) {
  return std::make_shared<EUKSafeNumberParameter>(value, type);
}

bool EUKSafeNumberParameter::isEqual(const EUKLogObject& other) const {
  if (this == &other) return true;
  auto* o = dynamic_cast<const EUKSafeNumberParameter*>(&other);
  return o && o->type() == type() && o->value_ == value_;
}

size_t EUKSafeNumberParameter::hash() const { return static_cast<size_t>(type()) + value_.hash(); }
