#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Json {
class Value;
}

// Identifies a stored file: its id and the resource key that grants access
// to it when shared. Immutable; copies share the object.
class JEOFileIDResourceKeyPair : public std::enable_shared_from_this<JEOFileIDResourceKeyPair> {
 public:
  static std::shared_ptr<const JEOFileIDResourceKeyPair> create(std::string identifier,
                                                                std::optional<std::string> resourceKey);
  JEOFileIDResourceKeyPair(std::string identifier, std::optional<std::string> resourceKey)
      : identifier_(std::move(identifier)), resourceKey_(std::move(resourceKey)) {}

  const std::string& identifier() const { return identifier_; }
  const std::optional<std::string>& resourceKey() const { return resourceKey_; }

  std::shared_ptr<const JEOFileIDResourceKeyPair> copy() const { return shared_from_this(); }

  bool isEqual(const JEOFileIDResourceKeyPair& other) const;
  bool operator==(const JEOFileIDResourceKeyPair& other) const { return isEqual(other); }
  // Seeded once per process from the system's random source, so hashes
  // differ between runs.
  uint64_t hash() const;
  // Names the identifier; the resource key is never printed.
  std::string description() const;

  // Keyed archive: "identifier" and "resourceKey".
  void encodeWithCoder(Json::Value& archive) const;
  // nullptr when the archive has no string under "identifier".
  static std::shared_ptr<const JEOFileIDResourceKeyPair> initWithCoder(const Json::Value& archive);

 private:
  const std::string identifier_;
  const std::optional<std::string> resourceKey_;
};
