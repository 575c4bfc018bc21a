#pragma once

// The identifier of the current foreground session: a registry scope tag, so
// services looked up in its scope are made once per foreground session.

#include <memory>
#include <string>

#include "app/ServiceRegistry/SRLScopeTag.h"

namespace Json {
class Value;
}

// Registry scope bit of the experiment foreground session.
inline constexpr uint32_t ZAVScopeTypeExperimentForegroundSession = 1u << 8;

class ZAVExperimentForegroundSessionID : public SRLScopeTag {
 public:
  virtual const std::string& identifier() const = 0;
  virtual void encodeWithCoder(Json::Value& archive) const = 0;
  static bool supportsSecureCoding() { return true; }
  // Crosses process boundaries by value.
  static bool rmt_isRemoteValueType() { return true; }
};

using ZAVExperimentForegroundSessionIDRef = std::shared_ptr<const ZAVExperimentForegroundSessionID>;

class ZAVExperimentForegroundSessionIDImpl : public ZAVExperimentForegroundSessionID,
                                             public std::enable_shared_from_this<ZAVExperimentForegroundSessionIDImpl> {
 public:
  // A new id: a random upper-case UUID string.
  static std::shared_ptr<const ZAVExperimentForegroundSessionIDImpl> sessionID();
  // Null when the archive has no non-empty string under
  // "kZAVExperimentForegroundSessionIDKey".
  static std::shared_ptr<const ZAVExperimentForegroundSessionIDImpl> initWithCoder(const Json::Value& archive);

  const std::string& identifier() const override { return identifier_; }
  void encodeWithCoder(Json::Value& archive) const override;

  bool isEqual(const SRLScopeTag& other) const override;
  std::size_t hash() const override;
  // "ExperimentForegroundSessionID: <identifier>"
  std::string description() const override;
  std::shared_ptr<const SRLScopeTag> copy() const override;

  explicit ZAVExperimentForegroundSessionIDImpl(std::string identifier) : identifier_(std::move(identifier)) {}

 private:
  const std::string identifier_;
};
