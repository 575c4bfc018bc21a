#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/Logging/EUKLogObject.h"
#include "app/Logging/EUKNumber.h"

// How a log argument is classified for upload. Types 1 to 4 may leave the
// device; 0 (unclassified) and anything above 4 never do.
enum EUKSafeParameterType : uint64_t {
  EUKSafeParameterTypeUnclassified = 0,
  EUKSafeParameterTypeNoUserData = 1,
  EUKSafeParameterTypeServerKnownUserData = 2,
  EUKSafeParameterTypeNonTextualInteractionUserData = 3,
  EUKSafeParameterTypeConfirmedUploadSafeUserData = 4,
};

// A classified log argument. Immutable; share it freely between threads.
class EUKSafeParameter : public EUKLogObject {
 public:
  explicit EUKSafeParameter(uint64_t type) : type_(type) {}
  uint64_t type() const { return type_; }
  bool isUploadSafeType() const { return type_ >= 1 && type_ <= 4; }

 private:
  uint64_t type_;
};

class EUKSafeStringParameter : public EUKSafeParameter {
 public:
  EUKSafeStringParameter(std::string value, uint64_t type);
  static std::shared_ptr<EUKSafeStringParameter> parameterWithString(std::string value, uint64_t type);

  const std::string& stringValue() const { return value_; }
  // Equal to another string parameter (or subclass) of the same type and text.
  bool isEqual(const EUKLogObject& other) const override;
  size_t hash() const override;
  std::string description() const override { return value_; }

 private:
  std::string value_;
};

class EUKSafeNumberParameter : public EUKSafeParameter {
 public:
  EUKSafeNumberParameter(EUKNumber value, uint64_t type);
  static std::shared_ptr<EUKSafeNumberParameter> parameterWithNumber(EUKNumber value, uint64_t type);

  const EUKNumber& numberValue() const { return value_; }
  bool isEqual(const EUKLogObject& other) const override;
  size_t hash() const override;
  std::string description() const override { return value_.description(); }

 private:
  EUKNumber value_;
};
