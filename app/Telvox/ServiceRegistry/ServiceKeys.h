#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace telvox {

// The identity of a service type: one value per type. The container and the
// registry hold at most one slot per service type, whatever registration key
// named it.
class ServiceKey {
 public:
  template <typename Service>
  static ServiceKey of() {
    return ServiceKey(typeid(Service));
  }

  std::type_index key() const { return std::type_index(*type_); }
  // For messages: the type as written in source.
  std::string typeName() const;

  friend bool operator==(const ServiceKey& a, const ServiceKey& b) { return *a.type_ == *b.type_; }

 private:
  explicit ServiceKey(const std::type_info& type) : type_(&type) {}
  const std::type_info* type_;
};

// The text key of a child container (an account's tumoID, an activity's
// identifier).
struct ServiceContainerKey {
  std::string key;

  friend bool operator==(const ServiceContainerKey&, const ServiceContainerKey&) = default;
};

}  // namespace telvox

template <>
struct std::hash<telvox::ServiceKey> {
  std::size_t operator()(const telvox::ServiceKey& k) const noexcept { return std::hash<std::type_index>()(k.key()); }
};

template <>
struct std::hash<telvox::ServiceContainerKey> {
  std::size_t operator()(const telvox::ServiceContainerKey& k) const noexcept {
    return std::hash<std::string>()(k.key);
  }
};
